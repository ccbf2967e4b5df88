// boot_sector.h: the /w step: the finished 512-byte image written to the
// boot sector of floppy drive A or B through the BIOS.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Checks the image (512 bytes, a jump first, AA55h last) and the drive
// letter after "/w" in `option_text`, then writes cylinder 0, head 0,
// sector 1 in up to three attempts. With errors found nothing is written.
void write_boot_sector(const uint8_t* image, uint16_t length, const char* option_text,
                       uint16_t error_count);

}  // namespace qvasm16
