// listing.h: the listing file: listing lines, page headers, address-only
// lines, the symbol and structure dumps.
#pragma once

// Writes the listing line of the bytes in the code buffer, with their rows
// of bytes (the code buffer's flush calls it).
void write_listing_line();

// Writes a page header; nothing under /x unless forced.
void write_list_page_header(bool titles, bool force);
// The address-only line of an empty source line.
void list_empty_line();
// Writes the symbol dump with cross references and the structure dump.
void list_symbol_tables();
