// operand_templates.cpp: the template that prints each OperandKind.
//
// A template is a string of TemplateCode bytes (listing.cpp interprets them):
// LIT("text") is literal text between two 01h codes; SIZE prints the size word
// once per instruction; SEG the segment override; DISP8/16/32 the
// displacement; IMM8/16/32 the immediate; BRANCH the branch target; SIB_BASE
// and SIB_NO_BASE the registers of a SIB byte; FAR16_* / FAR32_* the parts of
// a far pointer; MOFFS16/32 a memory offset; CONSTANT the slot's value.
// Rows are listed by kind; kinds that no operand produces have no row.
#include "listing.h"

// Defines how each operand is spelled in a listing, as short byte strings looked up by operand
// kind. The rows are written sparsely in ascending order, checked at compile time, then spread
// into an array with one slot per kind, so a lookup is a plain index. Text needs its enclosing 01h
// bytes because some codes are also printable characters: the 0 in LIT("cr0") is the byte 30h, the
// same as SIZE. The pieces must stay separate literals, since "\x01eax" in one literal would read
// e and a as further hex digits of the escape.
#define LIT(text) "\x01" text "\x01"
// Stands in the memory rows and the immediate rows alike, since neither shows its width by itself.
// Register rows leave it out because the register name gives the width.
#define SIZE "\x30"
#define SEG "\x06"
// The rows put no literal plus sign before this code, unlike DISP16 and DISP32, which follow "+"
// whenever a register comes first.
#define DISP8 "\x02"
#define DISP16 "\x03"
#define DISP32 "\x04"
#define BRANCH "\x05"
#define IMM8 "\x0A"
#define IMM16 "\x0B"
#define IMM32 "\x0C"
#define SIB_BASE "\x10"
// Used by row 48 alone, where a 32-bit displacement takes the place of the base register. Rows 28,
// 36 and 44 use SIB_BASE.
#define SIB_NO_BASE "\x11"
// The rows print the segment before the offset, although the instruction stores the offset first,
// so the codes name the part wanted and do not follow the byte order.
#define FAR16_SEG "\x18"
#define FAR16_OFF "\x19"
#define FAR32_SEG "\x1A"
#define FAR32_OFF "\x1B"
#define MOFFS16 "\x20"
#define MOFFS32 "\x21"
#define CONSTANT "\x28"

// clang-format off
constexpr OperandTemplate template_rows[] = {
    {  0, SIZE SEG LIT("[bx+si]")},
    {  1, SIZE SEG LIT("[bx+di]")},
    {  2, SIZE SEG LIT("[bp+si]")},
    {  3, SIZE SEG LIT("[bp+di]")},
    {  4, SIZE SEG LIT("[si]")},
    {  5, SIZE SEG LIT("[di]")},
    {  6, SIZE SEG LIT("[") DISP16 LIT("]")},
    {  7, SIZE SEG LIT("[bx]")},
    {  8, SIZE SEG LIT("[bx+si") DISP8 LIT("]")},
    {  9, SIZE SEG LIT("[bx+di") DISP8 LIT("]")},
    { 10, SIZE SEG LIT("[bp+si") DISP8 LIT("]")},
    { 11, SIZE SEG LIT("[bp+di") DISP8 LIT("]")},
    { 12, SIZE SEG LIT("[si") DISP8 LIT("]")},
    { 13, SIZE SEG LIT("[di") DISP8 LIT("]")},
    { 14, SIZE SEG LIT("[bp") DISP8 LIT("]")},
    { 15, SIZE SEG LIT("[bx") DISP8 LIT("]")},
    { 16, SIZE SEG LIT("[bx+si+") DISP16 LIT("]")},
    { 17, SIZE SEG LIT("[bx+di+") DISP16 LIT("]")},
    { 18, SIZE SEG LIT("[bp+si+") DISP16 LIT("]")},
    { 19, SIZE SEG LIT("[bp+di+") DISP16 LIT("]")},
    { 20, SIZE SEG LIT("[si+") DISP16 LIT("]")},
    { 21, SIZE SEG LIT("[di+") DISP16 LIT("]")},
    { 22, SIZE SEG LIT("[bp+") DISP16 LIT("]")},
    { 23, SIZE SEG LIT("[bx+") DISP16 LIT("]")},
    { 24, SIZE SEG LIT("[eax]")},
    { 25, SIZE SEG LIT("[ecx]")},
    { 26, SIZE SEG LIT("[edx]")},
    { 27, SIZE SEG LIT("[ebx]")},
    { 28, SIZE SEG LIT("[") SIB_BASE LIT("]")},
    { 29, SIZE SEG LIT("[") DISP32 LIT("]")},
    { 30, SIZE SEG LIT("[esi]")},
    { 31, SIZE SEG LIT("[edi]")},
    { 32, SIZE SEG LIT("[eax") DISP8 LIT("]")},
    { 33, SIZE SEG LIT("[ecx") DISP8 LIT("]")},
    { 34, SIZE SEG LIT("[edx") DISP8 LIT("]")},
    { 35, SIZE SEG LIT("[ebx") DISP8 LIT("]")},
    { 36, SIZE SEG LIT("[") SIB_BASE DISP8 LIT("]")},
    { 37, SIZE SEG LIT("[ebp") DISP8 LIT("]")},
    { 38, SIZE SEG LIT("[esi") DISP8 LIT("]")},
    { 39, SIZE SEG LIT("[edi") DISP8 LIT("]")},
    { 40, SIZE SEG LIT("[eax+") DISP32 LIT("]")},
    { 41, SIZE SEG LIT("[ecx+") DISP32 LIT("]")},
    { 42, SIZE SEG LIT("[edx+") DISP32 LIT("]")},
    { 43, SIZE SEG LIT("[ebx+") DISP32 LIT("]")},
    { 44, SIZE SEG LIT("[") SIB_BASE LIT("+") DISP32 LIT("]")},
    { 45, SIZE SEG LIT("[ebp+") DISP32 LIT("]")},
    { 46, SIZE SEG LIT("[esi+") DISP32 LIT("]")},
    { 47, SIZE SEG LIT("[edi+") DISP32 LIT("]")},
    { 48, SIZE SEG LIT("[") SIB_NO_BASE LIT("+") DISP32 LIT("]")},
    { 98, SEG LIT("[") MOFFS16 LIT("]")},
    { 99, SEG LIT("[") MOFFS32 LIT("]")},
    {101, LIT("al")},
    {102, LIT("cl")},
    {103, LIT("dl")},
    {104, LIT("bl")},
    {105, LIT("ah")},
    {106, LIT("ch")},
    {107, LIT("dh")},
    {108, LIT("bh")},
    {121, LIT("ax")},
    {122, LIT("cx")},
    {123, LIT("dx")},
    {124, LIT("bx")},
    {125, LIT("sp")},
    {126, LIT("bp")},
    {127, LIT("si")},
    {128, LIT("di")},
    {137, LIT("eax")},
    {138, LIT("ecx")},
    {139, LIT("edx")},
    {140, LIT("ebx")},
    {141, LIT("esp")},
    {142, LIT("ebp")},
    {143, LIT("esi")},
    {144, LIT("edi")},
    {169, LIT("es")},
    {170, LIT("cs")},
    {171, LIT("ss")},
    {172, LIT("ds")},
    {173, LIT("fs")},
    {174, LIT("gs")},
    {175, LIT("cr0")},
    {176, LIT("cr1")},
    {177, LIT("cr2")},
    {178, LIT("cr3")},
    {179, LIT("cr4")},
    {180, ""},
    {181, ""},
    {182, ""},
    {183, LIT("dr0")},
    {184, LIT("dr1")},
    {185, LIT("dr2")},
    {186, LIT("dr3")},
    {187, ""},
    {188, ""},
    {189, LIT("dr6")},
    {190, LIT("dr7")},
    {191, LIT("mm0")},
    {192, LIT("mm1")},
    {193, LIT("mm2")},
    {194, LIT("mm3")},
    {195, LIT("mm4")},
    {196, LIT("mm5")},
    {197, LIT("mm6")},
    {198, LIT("mm7")},
    {199, LIT("st0")},
    {200, LIT("st1")},
    {201, LIT("st2")},
    {202, LIT("st3")},
    {203, LIT("st4")},
    {204, LIT("st5")},
    {205, LIT("st6")},
    {206, LIT("st7")},
    {207, LIT("xmm0")},
    {208, LIT("xmm1")},
    {209, LIT("xmm2")},
    {210, LIT("xmm3")},
    {211, LIT("xmm4")},
    {212, LIT("xmm5")},
    {213, LIT("xmm6")},
    {214, LIT("xmm7")},
    {223, SIZE IMM8},
    {224, SIZE IMM16},
    {225, SIZE IMM32},
    {226, SIZE BRANCH},
    {227, SIZE FAR16_SEG LIT(":") FAR16_OFF},
    {228, SIZE FAR32_SEG LIT(":") FAR32_OFF},
    {229, CONSTANT},
    {230, SEG},
};
// clang-format on

constexpr bool rows_ascending() {
    for (size_t i = 1; i < sizeof(template_rows) / sizeof(template_rows[0]); i++)
        if (template_rows[i].kind <= template_rows[i - 1].kind) return false;
    return template_rows[sizeof(template_rows) / sizeof(template_rows[0]) - 1].kind < KIND_COUNT;
}
static_assert(rows_ascending(), "template rows ascend by kind and stay below KIND_COUNT");
static_assert(sizeof(template_rows) / sizeof(template_rows[0]) == 129,
              "a row for every kind the decoder produces");

constexpr std::array<OperandTemplate, KIND_COUNT> index_templates() {
    std::array<OperandTemplate, KIND_COUNT> table{};
    for (const OperandTemplate& row : template_rows) table[size_t(row.kind)] = row;
    return table;
}

const std::array<OperandTemplate, KIND_COUNT> operand_templates = index_templates();
