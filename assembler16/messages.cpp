// messages.cpp: the table of error texts, built from the catalogue rows.
#include "messages.h"

namespace qvasm16 {

namespace {

constexpr ErrorTexts build_error_texts() {
    ErrorTexts table{};
    for (const char*& text : table.text) text = "";
#define QVASM16_MESSAGE_TEXT(number, name, message) table.text[number] = message;
    QVASM16_MESSAGES(QVASM16_MESSAGE_TEXT)
#undef QVASM16_MESSAGE_TEXT
    return table;
}

}  // namespace

constinit const ErrorTexts error_texts = build_error_texts();

uint8_t symbol_needs_number(uint16_t requirement) {
    for (int bit = 0; bit < 12; ++bit)
        if (requirement & (1u << bit)) return static_cast<uint8_t>(MSG_NEED_MODEL + bit);
    return MSG_NEED_MODEL;
}

}  // namespace qvasm16
