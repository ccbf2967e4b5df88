// omf_record.cpp: builds single OMF records: the head, bounded appends of
// the contents, the length field and the checksum. What goes into the
// records (segments, names, fixups) is omf.cpp's business.
//
// Entry points: begin_omf_record, omf_room, put_omf_byte, put_omf_word,
// put_omf_name, end_omf_record, omf_checksum.
#include "omf_record.h"

#include "errors.h"

void begin_omf_record(OmfRecord* record, uint8_t type) {
    record->bytes[0] = type;
    record->bytes[1] = 0;
    record->bytes[2] = 0;
    record->size = OMF_RECORD_HEAD;
}

bool omf_room(const OmfRecord* record, uint32_t count) {
    // The length field counts the contents and the checksum byte.
    return record->size - OMF_RECORD_HEAD + count + 1 <= OMF_RECORD_LIMIT;
}

void put_omf_byte(OmfRecord* record, uint8_t value) {
    if (!omf_room(record, 1)) {
        fail_internal("OMF record longer than the format allows");
        return;
    }
    record->bytes[record->size++] = value;
}

void put_omf_word(OmfRecord* record, uint16_t value) {
    put_omf_byte(record, (uint8_t)value);
    put_omf_byte(record, (uint8_t)(value >> 8));
}

void put_omf_name(OmfRecord* record, const char* name, size_t length) {
    if (length > 255) length = 255;
    if (!omf_room(record, (uint32_t)length + 1)) {
        fail_internal("OMF record longer than the format allows");
        return;
    }
    record->bytes[record->size++] = (uint8_t)length;
    for (size_t i = 0; i < length; ++i) record->bytes[record->size++] = (uint8_t)name[i];
}

uint32_t end_omf_record(OmfRecord* record) {
    uint32_t length = record->size - OMF_RECORD_HEAD + 1;
    record->bytes[1] = (uint8_t)length;
    record->bytes[2] = (uint8_t)(length >> 8);
    uint8_t leading = (uint8_t)(record->bytes[0] + record->bytes[1] + record->bytes[2]);
    record->bytes[record->size] =
        omf_checksum(record->bytes + OMF_RECORD_HEAD, record->size - OMF_RECORD_HEAD, leading);
    return ++record->size;
}

uint8_t omf_checksum(const uint8_t* contents, uint32_t length, uint8_t leading_sum) {
    uint8_t sum = leading_sum;
    for (uint32_t i = 0; i < length; ++i) sum = (uint8_t)(sum + contents[i]);
    return (uint8_t)(0x100 - sum);
}
