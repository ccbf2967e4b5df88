// omf_record.h: the byte level of an OMF record: type byte, u16 length (the
// bytes after the length field, checksum included), contents, checksum byte.
// A record is built in an OmfRecord and then handed on whole; the builder
// never writes past its buffer and never lets the length field pass the
// format's record limit.
//
// Entry points: begin_omf_record, omf_room, put_omf_byte, put_omf_word,
// put_omf_name, end_omf_record, omf_checksum.
#pragma once
#include <cstddef>
#include <cstdint>

// Record types the assembler writes.
constexpr uint8_t OMF_THEADR = 0x80;
constexpr uint8_t OMF_COMENT = 0x88;
constexpr uint8_t OMF_MODEND = 0x8A;
constexpr uint8_t OMF_EXTDEF = 0x8C;
constexpr uint8_t OMF_PUBDEF = 0x90;
constexpr uint8_t OMF_LNAMES = 0x96;
constexpr uint8_t OMF_SEGDEF = 0x98;
constexpr uint8_t OMF_GRPDEF = 0x9A;
constexpr uint8_t OMF_FIXUPP = 0x9C;
constexpr uint8_t OMF_LEDATA = 0xA0;

// The largest value of a record's length field for the records built here
// (contents and checksum byte).
constexpr uint32_t OMF_RECORD_LIMIT = 1024;
// Data bytes one LEDATA record may carry.
constexpr uint32_t OMF_LEDATA_DATA_LIMIT = 1024;
// Type byte and length field.
constexpr uint32_t OMF_RECORD_HEAD = 3;

// One record being built: bytes[0] the type, bytes[1..2] the length field,
// then the contents; end_omf_record adds the checksum.
struct OmfRecord {
    uint8_t bytes[OMF_RECORD_HEAD + OMF_RECORD_LIMIT];
    uint32_t size;  // bytes used so far, head included
};

// Starts a record of `type` with an empty contents.
void begin_omf_record(OmfRecord* record, uint8_t type);
// True when `count` more content bytes fit and still leave room for the
// checksum within OMF_RECORD_LIMIT.
bool omf_room(const OmfRecord* record, uint32_t count);
// Append to the contents; an append without room is an internal error and
// is dropped.
void put_omf_byte(OmfRecord* record, uint8_t value);
void put_omf_word(OmfRecord* record, uint16_t value);
// A counted name: its length byte, then `length` characters (at most 255).
void put_omf_name(OmfRecord* record, const char* name, size_t length);
// Fills in the length field and appends the checksum; returns the size of
// the whole record in bytes.
uint32_t end_omf_record(OmfRecord* record);

// The checksum byte of a record: the two's complement of the 8-bit sum of
// `leading_sum` (the sum of the bytes before the contents: type and length
// field) and the `length` content bytes, so that the whole record sums to 0.
uint8_t omf_checksum(const uint8_t* contents, uint32_t length, uint8_t leading_sum);
