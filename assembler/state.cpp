// state.cpp: the definitions of the process-wide state declared in state.h,
// and reset_assembler_state(), which gives every variable its start-up value.
// The working blocks (code buffer, symbol table, name pool, structure table,
// fixup buffer) are allocated and freed by the driver; the reset only forgets
// their pointers after they have been freed.
#include "state.h"

#include <cstring>

// ---- set by the command line (command_line.cpp) ----

char source_name[FILE_NAME_SIZE];
char target_name[FILE_NAME_SIZE];
char list_name[FILE_NAME_SIZE];
bool target_named;
char include_path[FILE_NAME_SIZE];
bool include_path_given;
char library_path[LIBRARY_PATH_SIZE];
bool library_path_given;
bool pass1_only;
bool alpha_order;
bool abort_on_key;
bool bell_on_errors;
bool no_diagnostics;
bool jumps_enabled;
bool optimize_enabled;
bool syntax_only;
bool show_elapsed_time;
bool verbose;
bool no_shift_diagnostics;
int response_depth;
int response_files_read;

// ---- driver and passes (driver.cpp) ----

uint8_t current_pass = PASS_1;
uint16_t error_count;
uint16_t pass1_error_count;
uint16_t diagnostic_count;
uint32_t lines_assembled;
bool end_seen;
int64_t start_ticks;
uint32_t code_size_pass1;
FILE* source_file;
FILE* target_file;
FILE* list_file;
char opened_target_name[FILE_NAME_SIZE];

// ---- source input, includes, conditional assembly (source.cpp) ----

char line_text[MAX_LINE_LENGTH + 1];
SourceFileEntry include_stack[MAX_INCLUDE_DEPTH + 1];
uint16_t include_depth;
int32_t cond_stack[MAX_COND_DEPTH + 1] = {1};
int32_t cond_depth;
int32_t cond_overflow;

// ---- tokenizer and peephole optimizer (tokenizer.cpp) ----

char token_fields[TOKEN_FIELD_COUNT][TOKEN_FIELD_SIZE];
int token_fields_used = TOKEN_FIELD_COUNT;
uint16_t generated_label_count;
char last_generated_label[8] = "QV0000";
int32_t anon_label_count;
int32_t forward_label_pending = -1;
bool local_anon_label_seen;
bool short_jump_requested;

// ---- symbol table and text equates (symbols.cpp) ----

SymbolEntry* symbol_table;
int symbol_count = PREDEFINED_COUNT;
char* name_pool;
char* name_pool_next;
char* name_pool_end;
uint32_t found_symbol;
char external_list[EXTERNAL_LIST_SIZE][EXTERNAL_NAME_SIZE];
uint16_t external_count;
bool externals_used;
bool phase_error_reported;
uint16_t symbol_index[SYMBOL_INDEX_SIZE];
int symbol_index_used;
uint16_t equate_slots[SYMBOL_TABLE_SIZE];
int equate_slot_count;
bool equate_slots_valid = true;
int irregular_equate_count;
uint16_t equate_index[EQUATE_INDEX_SIZE];
uint64_t equate_filter[EQUATE_FILTER_BITS / 64];

// ---- code buffer and listing (listing.cpp) ----

uint8_t* code_buffer;
uint32_t code_length;
bool listing_requested;
bool listing_brief = true;
bool listing_active;
uint16_t list_page = 1;
uint32_t list_line_count;

// ---- operand evaluation (operands.cpp) ----

uint32_t expr_type;
int64_t expr_value;
uint16_t expr_reg;
uint8_t float_immediate[10];
uint16_t float_size;
bool memory_parse_allowed = true;
bool offset_check_enabled = true;

// ---- memory operands (memory_operands.cpp) ----

uint32_t disp_type = CLASS_NONE;
int64_t disp_value;
uint16_t rm_code;
uint16_t mem_reg_count;
uint8_t sib_scale;

// ---- statement assembly and encoder (statement.cpp, encoder.cpp) ----

uint16_t cpu_mask = 1;
uint32_t current_form;
uint32_t current_encoding;
uint32_t op1_type;
int64_t op1_value;
int64_t op1_reg;
uint32_t op2_type;
int64_t op2_value;
int64_t op2_reg;
bool word_operation;
bool statement_encoded;
uint32_t statement_code_start;
uint32_t statement_opcode_at;
uint32_t statement_size;
uint8_t immediate_size;
StatementSizeRecord statement_size_log[STATEMENT_LOG_SIZE];
uint32_t statement_ordinal;
uint8_t statement_log_pass;

// ---- numeric literals and expressions (literals.cpp, expression.cpp) ----

uint8_t expr_char_class[256];
bool expr_char_classes_built;

// ---- directives (directives.cpp) ----

bool pmode;
bool diag_seen;
bool popad_workaround;
char module_name[MODULE_NAME_SIZE];
PublicEntry public_list[PUBLIC_LIST_SIZE];
uint16_t public_count;
uint8_t operand_keyword_fields;

// ---- data definitions (data_defs.cpp) ----

uint32_t dup_uninit_mark;

// ---- segments and memory model (segments.cpp) ----

uint8_t memory_model;
uint8_t segment_state;
uint32_t code_counter = COM_ORIGIN;
uint32_t data_counter;
uint32_t* current_counter = &code_counter;
uint16_t stack_size = 256;
uint32_t start_stub_position;
bool segment_fixup_placed;

// ---- procedures and structures (procs_structs.cpp) ----

StructEntry* struct_table;
uint16_t struct_count;
uint8_t in_proc;
uint8_t ret_seen;
uint8_t uses_given;
char proc_label[PROC_LABEL_SIZE];
uint8_t proc_epilogue[PROC_EPILOGUE_SIZE];
uint16_t proc_epilogue_length;

// ---- library routines (library.cpp) ----

LibraryRoutine library_routines[LIBRARY_ROUTINE_LIMIT];
uint16_t library_routine_count;
uint32_t library_total;
bool library_open_reported;

// ---- OMF object writer (omf.cpp) ----

uint8_t* fixup_buffer;
uint16_t fixup_length;
LedataPatch ledata_patch_list[LEDATA_PATCH_SLOTS];
uint16_t ledata_patch_count;
uint32_t ledata_length;
uint32_t start_offset;
bool start_offset_set;
uint8_t omf_segments_written;
uint8_t ledata_segment;
uint32_t ledata_start;
bool ledata_has_slot;
bool ledata_roll_pending;
uint32_t ledata_roll_start;
PendingFixup pending_fixups[PENDING_FIXUP_SLOTS];
uint16_t pending_fixup_count;
bool segment_limit_reported;

void reset_assembler_state() {
    // ---- set by the command line ----
    source_name[0] = target_name[0] = list_name[0] = '\0';
    target_named = false;
    include_path[0] = '\0';
    include_path_given = false;
    library_path[0] = '\0';
    library_path_given = false;
    pass1_only = alpha_order = abort_on_key = bell_on_errors = false;
    no_diagnostics = jumps_enabled = optimize_enabled = syntax_only = false;
    show_elapsed_time = verbose = no_shift_diagnostics = false;
    response_depth = 0;
    response_files_read = 0;

    // ---- driver and passes ----
    current_pass = PASS_1;
    error_count = pass1_error_count = diagnostic_count = 0;
    lines_assembled = 0;
    end_seen = false;
    start_ticks = 0;
    code_size_pass1 = 0;
    source_file = target_file = list_file = nullptr;
    opened_target_name[0] = '\0';

    // ---- source input, includes, conditional assembly ----
    line_text[0] = '\0';
    memset(include_stack, 0, sizeof include_stack);
    include_depth = 0;
    memset(cond_stack, 0, sizeof cond_stack);
    cond_stack[0] = 1;
    cond_depth = 0;
    cond_overflow = 0;

    // ---- tokenizer and peephole optimizer ----
    memset(token_fields, 0, sizeof token_fields);
    token_fields_used = TOKEN_FIELD_COUNT;
    generated_label_count = 0;
    strcpy(last_generated_label, "QV0000");
    anon_label_count = 0;
    forward_label_pending = -1;
    local_anon_label_seen = false;
    short_jump_requested = false;

    // ---- symbol table and text equates ----
    symbol_table = nullptr;
    symbol_count = PREDEFINED_COUNT;
    name_pool = name_pool_next = name_pool_end = nullptr;
    found_symbol = 0;
    memset(external_list, 0, sizeof external_list);
    external_count = 0;
    externals_used = false;
    phase_error_reported = false;
    clear_symbol_indexes();

    // ---- code buffer and listing ----
    code_buffer = nullptr;
    code_length = 0;
    listing_requested = false;
    listing_brief = true;
    listing_active = false;
    list_page = 1;
    list_line_count = 0;

    // ---- operand evaluation ----
    expr_type = 0;
    expr_value = 0;
    expr_reg = 0;
    memset(float_immediate, 0, sizeof float_immediate);
    float_size = 0;
    memory_parse_allowed = true;
    offset_check_enabled = true;

    // ---- memory operands ----
    disp_type = CLASS_NONE;
    disp_value = 0;
    rm_code = mem_reg_count = 0;
    sib_scale = 0;

    // ---- statement assembly and encoder ----
    cpu_mask = 1;
    current_form = 0;
    current_encoding = 0;
    op1_type = op2_type = 0;
    op1_value = op2_value = 0;
    op1_reg = op2_reg = 0;
    word_operation = false;
    statement_encoded = false;
    statement_code_start = 0;
    statement_opcode_at = 0;
    statement_size = 0;
    immediate_size = 0;
    memset(statement_size_log, 0, sizeof statement_size_log);
    statement_ordinal = 0;
    statement_log_pass = 0;

    // ---- numeric literals and expressions ----
    expr_char_classes_built = false;

    // ---- directives ----
    pmode = diag_seen = popad_workaround = false;
    module_name[0] = '\0';
    memset(public_list, 0, sizeof public_list);
    public_count = 0;
    operand_keyword_fields = 0;

    // ---- data definitions ----
    dup_uninit_mark = 0;

    // ---- segments and memory model ----
    memory_model = MODEL_TINY;
    segment_state = 0;
    code_counter = COM_ORIGIN;
    data_counter = 0;
    current_counter = &code_counter;
    stack_size = 256;
    start_stub_position = 0;
    segment_fixup_placed = false;

    // ---- procedures and structures ----
    struct_table = nullptr;
    struct_count = 0;
    in_proc = 0;
    ret_seen = 0;
    uses_given = 0;
    memset(proc_label, 0, sizeof proc_label);
    memset(proc_epilogue, 0, sizeof proc_epilogue);
    proc_epilogue_length = 0;

    // ---- library routines ----
    memset(library_routines, 0, sizeof library_routines);
    library_routine_count = 0;
    library_total = 0;
    library_open_reported = false;

    // ---- OMF object writer ----
    fixup_buffer = nullptr;
    fixup_length = 0;
    memset(ledata_patch_list, 0, sizeof ledata_patch_list);
    ledata_patch_count = 0;
    ledata_length = 0;
    start_offset = 0;
    start_offset_set = false;
    omf_segments_written = 0;
    ledata_segment = 0;
    ledata_start = 0;
    ledata_has_slot = false;
    ledata_roll_pending = false;
    ledata_roll_start = 0;
    pending_fixup_count = 0;
    segment_limit_reported = false;
}

void clear_symbol_indexes() {
    memset(symbol_index, 0, sizeof symbol_index);
    symbol_index_used = 0;
    equate_slot_count = 0;
    equate_slots_valid = true;
    irregular_equate_count = 0;
    memset(equate_index, 0, sizeof equate_index);
    memset(equate_filter, 0, sizeof equate_filter);
}
