// statement.cpp: statement assembly.
//
// assemble_statement() takes the line in token_fields (field 1 the mnemonic,
// fields 2 and 3 the operands): it evaluates the operands into op1_* and
// op2_*, handles RET, RETF, IRET and IRETD itself, finds the first
// mnemonic_table row whose operand masks match (find_instruction_form),
// refuses it when the processor level is too low or when its general
// registers contradict the row's operation size (operand_sizes.cpp), and
// hands it to the encoder or, for a directive row, to dispatch_directive. emit_trailing_immediate()
// adds the third operand of IMUL, SHLD and SHRD after the statement.
//
// Also here: the check that an instruction has the same size in both passes.
#include "statement.h"

#include <cstring>

#include "directives.h"
#include "encoder.h"
#include "errors.h"
#include "fnv_hash.h"
#include "keywords.h"
#include "literals.h"
#include "memory_operands.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "operand_sizes.h"
#include "operands.h"
#include "procs_structs.h"
#include "state.h"
#include "struct_operands.h"

namespace {

// The state of the statement size log that no other module reads, reset by reset_statement_log.
struct StatementLogState {
    uint32_t current_encoding = 0;  // encoding of the row handed to the encoder
    StatementSizeRecord statement_size_log[STATEMENT_LOG_SIZE] = {};  // by statement number
    uint32_t statement_ordinal = 0;  // number of the current statement in its pass
    uint8_t statement_log_pass = 0;  // the pass statement_ordinal counts in; 0 before any
};
StatementLogState statement_log;

}  // namespace

void reset_statement_log() { statement_log = StatementLogState{}; }

namespace {

// The processor messages are 7Dh ("Symbol needs 186") to 87h (".387"): this
// base plus the number of the level bit the row needs.
constexpr int CPU_LEVEL_ERROR_BASE = ERR_NEEDS_186 - 1;

bool operand_matches(OperandClass mask, OperandClass type) {
    return (mask & type & ~CLASS_32) != 0 && ((mask ^ type) & CLASS_32) == 0;
}

bool is_memory_operand(uint32_t type) {
    return (type & (CLASS_RM | CLASS_MEM)) != 0 && (type & (CLASS_REG8 | CLASS_REG16)) == 0;
}

// The third operand (field 4) of a row whose two operands matched.
bool third_operand_matches(const MnemonicForm* row) {
    const char* field = run_state.token_fields[4];
    switch (row->op3_kind) {
        case OP3_NONE: return false;
        case OP3_CL: return std::strcmp(field, "CL") == 0;
        case OP3_IMM8:
        case OP3_IMM16:
        case OP3_IMM32:
            if (!parse_integer_literal(field) && !evaluate_sizeof(field)) return false;
            if ((run_state.expr_value < -0x8000 || run_state.expr_value > 0x7FFF) &&
                !(row->op1_mask & CLASS_32))
                report_error(ERR_ILLEGAL_SIZE);
            return true;
    }
    return false;
}

// RET, RETF, IRET and IRETD: the epilogue of a PROC with USES, a 66h where
// the operand size needs it, the opcode and an optional word.
void assemble_return(const char* name) {
    bool is_ret = std::strcmp(name, "RET") == 0;
    bool is_retf = std::strcmp(name, "RETF") == 0;
    bool operand_size = (std::strcmp(name, "IRETD") == 0 && !pass_switches.pmode) ||
                        (std::strcmp(name, "IRET") == 0 && pass_switches.pmode);
    run_state.ret_seen = 1;  // every return counts for ENDP, inside a PROC or not
    if (pass_state.in_proc) emit_proc_epilogue();

    InstructionBytes ins{};
    if (operand_size) put_byte(&ins, 0x66);
    if (run_state.op1_type & CLASS_IMM) {
        if (is_ret || is_retf) {
            ins.opcode_at = ins.length;
            put_byte(&ins, is_ret ? 0xC2 : 0xCA);
        } else {
            report_error(PASS_SEL_FINAL | ERR_IRET_OPERAND);
        }
        put_word(&ins, static_cast<uint16_t>(run_state.op1_value));
        commit_instruction(&ins, false);
        if (!is_ret && !is_retf) *pass_switches.current_counter += 1;  // counted as the 3-byte form
        return;
    }
    ins.opcode_at = ins.length;
    put_byte(&ins, is_ret ? 0xC3 : is_retf ? 0xCB : 0xCF);
    commit_instruction(&ins, false);
}

// Mixes one value into a statement signature (FNV-1a over its bytes).
uint32_t mix_signature(uint32_t hash, uint64_t value) {
    for (int i = 0; i < 8; i++) hash = fnv_mix(hash, static_cast<uint8_t>(value >> (i * 8)));
    return hash;
}

// The inputs that decide an instruction's size, apart from the values.
uint32_t statement_signature() {
    uint32_t hash = FNV_OFFSET_BASIS;
    hash = mix_signature(hash, pass_state.current_form);
    hash = mix_signature(hash, run_state.op1_type);
    hash = mix_signature(hash, run_state.op2_type);
    hash = mix_signature(hash, run_state.disp_type);
    hash = mix_signature(hash, line_state.rm_code);
    hash = mix_signature(hash, line_state.mem_reg_count);
    hash = mix_signature(hash, line_state.sib_scale);
    hash = mix_signature(hash, pass_switches.pmode);
    hash = mix_signature(hash, pass_switches.cpu_mask);
    return hash;
}

// Pass 1 records the size of each instruction statement; the final pass
// compares. Equal inputs with a different size means the two passes sized
// the statement differently, which must never pass silently.
void check_statement_size(bool encoded) {
    if (statement_log.statement_ordinal >= STATEMENT_LOG_SIZE) return;
    StatementSizeRecord* record = &statement_log.statement_size_log[statement_log.statement_ordinal];
    uint32_t line = static_cast<uint32_t>(run_state.include_stack[pass_state.include_depth].line);
    if (run_state.current_pass != PASS_FINAL) {
        record->line = line;
        record->signature = encoded ? statement_signature() : 0;
        record->size = run_state.statement_size;
        return;
    }
    // The signature is worked out only for a size that differs.
    if (encoded && record->line == line && record->size != run_state.statement_size &&
        record->signature == statement_signature())
        fail_internal("instruction size differs between the passes");
}

}  // namespace

bool find_instruction_form() {
    const char* name = run_state.token_fields[1];
    const uint32_t first = find_first_mnemonic_row(name);
    for (uint32_t index = first; index < MNEMONIC_ROW_COUNT; index++) {
        pass_state.current_form = index;
        const MnemonicForm* row = &mnemonic_table[index];
        // The rows after the first have its name as long as they continue it.
        if (index == first ? !same_name(row->name, name) : !row_continues_name(index)) return false;
        if (!operand_matches(row->op1_mask, run_state.op1_type) ||
            !operand_matches(row->op2_mask, run_state.op2_type))
            continue;
        if (run_state.token_fields[4][0] == 0 || !(row->encoding & ENC_INSTRUCTION)) return true;
        if (third_operand_matches(row)) return true;
    }
    pass_state.current_form = MNEMONIC_ROW_COUNT;
    return false;
}

void assemble_statement() {
    const char* name = run_state.token_fields[1];
    run_state.statement_code_start = pass_state.code_length;
    run_state.statement_encoded = false;
    run_state.statement_size = 0;
    if (run_state.current_pass != statement_log.statement_log_pass) {
        statement_log.statement_log_pass = run_state.current_pass;
        statement_log.statement_ordinal = 0;
    } else {
        statement_log.statement_ordinal++;
    }

    if (apply_segment_override(run_state.token_fields[2])) recode_token_field(2);
    evaluate_operand(run_state.token_fields[2], 2, false);
    run_state.op1_type = run_state.expr_type;
    run_state.op1_value = run_state.expr_value;
    run_state.op1_reg = static_cast<int16_t>(run_state.expr_reg);
    run_state.op1_ref = run_state.expr_ref;

    // The returns: RET, RETF, IRET and IRETD.
    const bool may_return = name[0] == 'R' || name[0] == 'I';
    bool is_ret = may_return && std::strcmp(name, "RET") == 0;
    if (is_ret && !pass_state.in_proc && (pass_state.segment_state & SEG_START_USED))
        report_error(PASS_SEL_FINAL | ERR_RET_AFTER_START);
    if (is_ret || (may_return && (std::strcmp(name, "RETF") == 0 || std::strcmp(name, "IRET") == 0 ||
                                  std::strcmp(name, "IRETD") == 0))) {
        assemble_return(name);
        return;
    }

    if (apply_segment_override(run_state.token_fields[3])) recode_token_field(3);
    if (evaluate_operand(run_state.token_fields[3], 3, false)) {
        run_state.op2_type = run_state.expr_type;
        run_state.op2_value = run_state.expr_value;
        run_state.op2_reg = static_cast<int16_t>(run_state.expr_reg);
        run_state.op2_ref = run_state.expr_ref;
    } else {
        run_state.op2_type = run_state.expr_type;
        run_state.op2_value = run_state.op1_value;
        run_state.op2_reg = run_state.op1_reg;
        run_state.op2_ref = run_state.op1_ref;
    }

    if (!find_instruction_form()) {
        // MOV AL,OFFSET ext: no row takes the address, because a byte cannot hold it.
        bool external_to_byte =
            ((run_state.op1_type & CLASS_REG8) && run_state.op2_ref.kind == REF_EXTERNAL) ||
            ((run_state.op2_type & CLASS_REG8) && run_state.op1_ref.kind == REF_EXTERNAL);
        if (external_to_byte)
            report_error(PASS_SEL_FINAL | ERR_TYPE_ILLEGAL);
        else
            report_error(PASS_SEL_FINAL | ERR_SYNTAX);
        size_t length = std::strlen(name);
        char last = length ? name[length - 1] : 0;
        if (is_memory_operand(run_state.op2_type) && last != 'B' && last != 'W' && last != 'D')
            report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_SPECIFY_SIZE);
        return;
    }

    const MnemonicForm* row = &mnemonic_table[pass_state.current_form];
    uint32_t missing = row->cpu_flags & ~static_cast<uint32_t>(pass_switches.cpu_mask) & CPU_LEVEL_BITS;
    if (missing) {
        int bit = __builtin_ctz(row->cpu_flags & CPU_LEVEL_BITS);
        report_error(static_cast<ErrorCode>(PASS_SEL_FINAL | (CPU_LEVEL_ERROR_BASE + bit)));
        return;
    }
    if ((row->encoding & ENC_INSTRUCTION) && operand_sizes_contradict(row)) {
        // Refused like a row of a higher level: nothing emitted, no advance.
        report_error(PASS_SEL_FINAL | ERR_OPERAND_TYPES_MATCH);
        return;
    }
    statement_log.current_encoding = row->encoding;
    if (row->encoding & ENC_INSTRUCTION) {
        encode_instruction();
        run_state.statement_encoded = true;
    } else {
        dispatch_directive(row->opcode);
    }
}

void emit_trailing_immediate() {
    // A statement that was refused, or that no row took, has nothing to add to.
    if (!run_state.statement_encoded) {
        check_statement_size(false);
        return;
    }
    const MnemonicForm* row = &mnemonic_table[pass_state.current_form];
    if (row->op3_kind != OP3_NONE && evaluate_operand(run_state.token_fields[4], 4, false)) {
        InstructionBytes ins{};
        bool any32 = ((run_state.op1_type | run_state.op2_type) & CLASS_32) != 0;
        bool fits_byte = run_state.expr_value >= -128 && run_state.expr_value <= 127;
        bool widen_imul = false;
        if (row->op3_kind == OP3_CL) {
            if (!(run_state.expr_type & CLASS_CL)) report_error(ERR_TYPE_ILLEGAL);
        } else if (row->op3_kind == OP3_IMM8 && (run_state.expr_type & CLASS_IMM8) && fits_byte) {
            put_byte(&ins, static_cast<uint8_t>(run_state.expr_value));
        } else if (!(run_state.expr_type & CLASS_IMM)) {
            report_error(ERR_TYPE_ILLEGAL);
        } else if (row->op3_kind == OP3_IMM32) {
            if (any32)
                put_dword(&ins, static_cast<uint32_t>(run_state.expr_value));
            else
                report_error(ERR_TYPE_ILLEGAL);
        } else if (row->op3_kind == OP3_IMM8 && row->opcode != 0x6B) {
            // SHLD/SHRD: the count has only a byte form.
            if (static_cast<uint16_t>(static_cast<uint64_t>(run_state.expr_value) + 0x80) > 0x17F)
                report_error(PASS_SEL_FINAL | ERR_DATA_TOO_LONG);
            put_byte(&ins, static_cast<uint8_t>(run_state.expr_value));
        } else {
            if (any32)
                put_dword(&ins, static_cast<uint32_t>(run_state.expr_value));
            else
                put_word(&ins, static_cast<uint16_t>(run_state.expr_value));
            widen_imul = row->opcode == 0x6B;
        }
        commit_instruction(&ins, false);
        // IMUL 6Bh takes a byte; with a word or dword it is 69h.
        if (widen_imul && run_state.current_pass == PASS_FINAL &&
            run_state.statement_opcode_at < pass_state.code_length &&
            run_state.code_buffer[run_state.statement_opcode_at] == 0x6B)
            run_state.code_buffer[run_state.statement_opcode_at] = 0x69;
    }
    check_statement_size(true);
}
