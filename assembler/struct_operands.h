// struct_operands.h: the operand forms that read the structure table:
// SIZEOF(type) and STRUCT->MEMBER, each giving an immediate (expr_value,
// expr_type).
#pragma once

// How evaluate_sizeof_form ended: the size was taken, the text is no SIZEOF
// form, or it names no size (error 34h reported).
enum class SizeofResult { TAKEN, NOT_SIZEOF, FAILED };

// SIZEOF(type), -SIZEOF(type) and [SIZEOF(type)]: the size as an immediate.
SizeofResult evaluate_sizeof_form(const char* text);
// The same, true when the size was taken.
bool evaluate_sizeof(const char* text);

// STRUCT->MEMBER: the member's offset as an immediate.
bool evaluate_struct_member(const char* text);

// The structure row of struct_table named `name`, stepping over member rows;
// -1 when there is none.
int find_struct_row(const char* name);
