// boot_sector.cpp: the /w step. The finished image must be 512 bytes, begin
// with a JMP (E9h) or JMP SHORT (EBh) and end with AA55h; it is written to
// cylinder 0, head 0, sector 1 of drive A or B (the letter after /w, lower
// case only) in up to three attempts, each after a disk reset.
#include "boot_sector.h"

#include "command_line.h"
#include "console.h"
#include "messages.h"
#include "platform.h"

namespace qvasm16 {

namespace {
constexpr int WRITE_ATTEMPTS = 3;
constexpr uint16_t BOOT_SIGNATURE_OFFSET = 0x1FE;
}  // namespace

void write_boot_sector(const uint8_t* image, uint16_t length, const char* option_text,
                       uint16_t error_count) {
    print_string(TEXT_BOOT_TITLE);
    if (error_count != 0) {
        print_string(TEXT_BOOT_NOT_WRITTEN);
        return;
    }
    if (length != SECTOR_SIZE || image == nullptr) {
        print_string(TEXT_BOOT_LENGTH);
        print_hex_word(length);
        print_string(TEXT_BOOT_LENGTH_END);
        return;
    }
    if (image[0] != 0xEB && image[0] != 0xE9) {
        print_string(TEXT_BOOT_JUMP);
        return;
    }
    if (image[BOOT_SIGNATURE_OFFSET] != 0x55 || image[BOOT_SIGNATURE_OFFSET + 1] != 0xAA) {
        print_string(TEXT_BOOT_SIGNATURE);
        return;
    }
    int at = find_two_chars(option_text, "/w");
    char letter = at >= 0 ? option_text[at + 2] : 0;
    if (letter != 'a' && letter != 'b') {
        print_string(TEXT_BOOT_DRIVE);
        return;
    }
    uint8_t drive = static_cast<uint8_t>(letter - 'a');
    print_string(TEXT_BOOT_WRITING);
    print_char(static_cast<char>(letter - 'a' + 'A'));
    for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
        bios_disk_reset(drive);
        if (bios_write_sector(drive, 0, 0, 1, image)) return;
    }
    print_string(TEXT_BOOT_WRITE_ERROR);
}

}  // namespace qvasm16
