// errors.h: the one reporter of numbered errors and diagnostics.
//
// An ErrorCode is 16 bits: the error number in bits 0-7, the pass selector in
// bits 8-14 (PASS_SEL_FINAL: final pass only, PASS_SEL_FIRST: pass 1 only, any
// other value: every pass) and ERROR_DIAGNOSTIC in bit 15. So 7F22h is error 22h
// in the final pass only, FF18h diagnostic 18h in the final pass only.
#pragma once
#include <cstdint>

using ErrorCode = uint16_t;

constexpr ErrorCode PASS_SEL_FINAL = 0x7F00;
constexpr ErrorCode PASS_SEL_FIRST = 0x3F00;
constexpr ErrorCode ERROR_DIAGNOSTIC = 0x8000;
constexpr uint8_t INTERNAL_ERROR = 0x99;
constexpr int ERROR_TEXT_COUNT = 154;

// Prints and counts one error or diagnostic under the rules of the selector,
// the conditional level and the options /d and /z.
void report_error(ErrorCode code);

// An internal invariant broke: reports error 99h with the explanation.
void fail_internal(const char* why);
