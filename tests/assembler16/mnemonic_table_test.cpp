// mnemonic_table_test.cpp: qvasm16's mnemonic table: its names, directive
// rows and characteristic rows, the bucket starts, the order of the rows a
// label can reach, and the row search with its diagnosis at the bucket edges.
#include "mnemonic_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "messages.h"
#include "state.h"

namespace qvasm16 {
namespace {

// Operand classes as the classifier gives them.
constexpr OperandClass AX = 0x001A, EAX = 0x081A, CX = 0x0018, AL = 0x0015, CL = 0x4014;
// A class is a set of bits, and in each row case below the operand's class shares at least one bit
// with the mask of the row it must find. MEM_BX, 0x0010, therefore fits the mask 0x0090.
constexpr OperandClass MEM_BX = 0x0010;   // [BX], [BX+SI] ...
// The 0x0800 bit marks the 32-bit variant of a class, here of MEM_BX and above in EAX against AX.
// FS uses the same bit to differ from ES.
constexpr OperandClass MEM_ESI = 0x0810;  // [ESI]
constexpr OperandClass ES = 0x0040, CS = 0x0020, FS = 0x0840;
constexpr OperandClass ST_I = 0x0008;                // ST, ST(i)
constexpr OperandClass DATA_LABEL = 0x0080;          // a data label or direct address
constexpr OperandClass CODE_LABEL = 0x1000;          // a code label, NEAR, USES
constexpr OperandClass FAR_LABEL = 0x2000;           // a PROC FAR label, FAR
// This is the code-label bit and the data-label bit together, so a forward name fits rows for
// either kind. The two-pass test below depends on this overlap.
constexpr OperandClass FORWARD = 0x1080;             // a name not yet defined, in pass 1
// The constant classes nest: a word constant has 0x0200, a byte constant adds 0x0100, and a small
// one adds 0x8000. So 5 fits the masks 0x8000, 0x0300 and 0x0200, while 300 fits only the last
// two.
constexpr OperandClass SMALL_CONST = 0x8300;         // 5, -1, 0
// Beyond the small-constant bits, the 1 carries 0x0400, the bit of an empty field. That is how SHL
// AX,1 reaches the row with op2 mask 0x4400, which CL reaches through 0x4000.
constexpr OperandClass ONE = 0x8700;                 // the constant 1
constexpr OperandClass BYTE_CONST = 0x0300;          // 0FFh, a character constant
constexpr OperandClass WORD_CONST = 0x0200;          // 300, 1234h
constexpr OperandClass NONE = 0x0400;                // an empty field

// Every class an operand can have, for the sweeps below.
constexpr OperandClass OPERAND_CLASSES[] = {
    AX, EAX, CX, 0x0818, AL, CL, 0x0014, MEM_BX, MEM_ESI, ES, CS, FS, ST_I, 0x0004, DATA_LABEL,
    CODE_LABEL, FAR_LABEL, FORWARD, 0x1010, SMALL_CONST, ONE, BYTE_CONST, WORD_CONST, NONE,
};

// The length is bounded because a name may fill its whole field, leaving no NUL to stop at.
std::string row_name(uint16_t row) {
    return std::string(mnemonic_table.name[row], strnlen(mnemonic_table.name[row], MNEMONIC_NAME_SIZE));
}

// The mnemonic NUL-padded to 8 bytes, as the splitter leaves it.
struct Padded {
    // The extra byte stays zero, so the text is terminated even when a name takes up the full
    // field.
    char text[MNEMONIC_NAME_SIZE + 1] = {};
    // strncpy fills the rest of the field with NULs after a short name, which gives the padding
    // the search compares against. A name longer than the field is cut.
    explicit Padded(const char* name) { std::strncpy(text, name, MNEMONIC_NAME_SIZE); }
};

// Lets the tests pass plain literals, which are shorter than the padded field. The padded copy
// lives until the call has returned, and the result is handed back by value.
FormSearch search(const char* mnemonic, OperandClass op1, OperandClass op2) {
    return search_forms(Padded(mnemonic).text, op1, op2);
}

std::vector<std::string> table_names() {
    std::vector<std::string> names;
    // Only the previous name is compared, so a name with several rows counts once as long as its
    // rows are adjacent. If they were split up, the name would appear twice and the comparison
    // with the expected list would fail.
    for (uint16_t row = 0; row < MNEMONIC_ROW_COUNT; ++row)
        if (names.empty() || names.back() != row_name(row)) names.push_back(row_name(row));
    return names;
}

TEST(MnemonicTable, HoldsTheNamesInTableOrder) {
    // The names rise in byte order, with '%' and '.' ahead of the letters and ':' ahead of them
    // too, so FS: comes before FSCALE. The pieces of the literal are joined without a separator,
    // so each one but the last must end in a space.
    constexpr char EXPECTED[] =
    "%ERROR %OUT %PRINT %TITLE .186 .187 .286 .286P .287 .386 .386P .387 .486 .586 .8086 .87 .ALPHA "
    ".CODE .DATA .DOSEG .END .EVEN .EXIT .JUMPS .LIST .MODEL .NORET .OPTOFF .OPTON .PAGE .PARA "
    ".PMODE .RMODE .STACK .START .X86 AAA AAD AAM AAS ADC ADCB ADCD ADCW ADD ADDB ADDD ADDW AND ANDB "
    "ANDD ANDW ARPL BSF BSR BSWAP BT BTC BTCW BTR BTRW BTS BTSW BTW CALL CALLD CALLF CALLN CALLW CBW "
    "CDQ CLC CLD CLI CLTS CMC CMOVA CMOVAE CMOVB CMOVBE CMOVC CMOVE CMOVG CMOVGE CMOVL CMOVLE CMOVNB "
    "CMOVNC CMOVNE CMOVNO CMOVNP CMOVNS CMOVNZ CMOVO CMOVP CMOVPE CMOVPO CMOVS CMOVZ CMP CMPB CMPD "
    "CMPSB CMPSD CMPSW CMPW CMPX8BQ CMPXCHG CPUID CS: CWD CWDE DAA DAS DB DD DEC DECB DECD DECW DIV "
    "DIVB DIVD DIVW DS: DUP DW ENDP ENTER EQU ES: F2XM1 FABS FCHS FCOS FDECSTP FINCSTP FLD FLD1 "
    "FLDL2E FLDL2T FLDLG2 FLDLN2 FLDPI FLDZ FNOP FPATAN FPREM FPREM1 FPTAN FRNDINT FS: FSCALE FSIN "
    "FSINCOS FSQRT FTST FWAIT FXAM FXTRACT FYL2X FYL2XP1 GS: HLT ICEBP IDIV IDIVB IDIVD IDIVW IMUL "
    "IMULB IMULD IMULW IN INC INCB INCD INCW INSB INSD INSW INT INT3 INTO INVD INVLPGW IRET IRETD JA "
    "JAE JB JBE JC JCXZ JE JG JGE JL JLE JMP JMPF JMPN JMPS JNA JNAE JNB JNBE JNC JNE JNG JNGE JNL "
    "JNLE JNO JNP JNS JNZ JO JP JPE JPO JS JZ LAHF LAR LDS LEA LEAVE LEAVED LES LFS LGDTF LGS LIDTF "
    "LLDT LLDTW LMSW LMSWW LOADALL LOCK LODSB LODSD LODSW LOOP LOOPE LOOPNE LOOPNZ LOOPZ LSL LSS LTR "
    "LTRW MOV MOVB MOVD MOVSB MOVSD MOVSW MOVSX MOVSXB MOVSXW MOVW MOVZX MOVZXB MOVZXW MUL MULB MULD "
    "MULW NEG NEGB NEGD NEGW NOP NOT NOTB NOTD NOTW OR ORB ORD ORG ORW OUT OUTSB OUTSD OUTSW POP "
    "POPA POPAD POPB POPD POPF POPFD POPW PROC PUSH PUSHA PUSHAD PUSHB PUSHD PUSHF PUSHFD PUSHW RCL "
    "RCLB RCLD RCLW RCR RCRB RCRD RCRW RDMSR RDPMC RDTSC REP REPE REPNE REPNZ REPZ RET RETF ROL ROLB "
    "ROLD ROLW ROR RORB RORD RORW RSM SAHF SAL SALB SALC SALD SALW SAR SARB SARD SARW SBB SBBB SBBD "
    "SBBW SCASB SCASD SCASW SETA SETAE SETB SETBE SETC SETE SETG SETGE SETL SETLE SETNA SETNAE SETNB "
    "SETNC SETNE SETNG SETNGE SETNL SETNLE SETNO SETNP SETNS SETNZ SETO SETP SETPE SETPO SETS SETZ "
    "SGDTF SHL SHLB SHLD SHLW SHR SHRB SHRD SHRW SIDTF SLDT SLDTW SMSW SMSWW SS: ST STC STD STI "
    "STOSB STOSD STOSW STR STRUCT STRW SUB SUBB SUBD SUBW TEST TESTB TESTD TESTW UD2 UMOV VERR VERRW "
    "VERW VERWW WAIT WBINVD WRMSR XADD XCHG XLAT XLATB XOR XORB XORD XORW";
    std::vector<std::string> expected;
    std::istringstream words(EXPECTED);
    for (std::string word; words >> word;) expected.push_back(word);
    // Checks the expected list itself before it is used: a space lost between two pieces would
    // merge two names and lower the count.
    ASSERT_EQ(expected.size(), 427u);
    EXPECT_EQ(table_names(), expected);
}

struct DirectiveRow {
    const char* name;
    // Directive rows have no machine opcode, so the table keeps this kind in its opcode column.
    DirectiveKind kind;
    OperandClass op1, op2;
    // The processor bit the directive requires, or 0 for none. .187 needs CPU_186, for example.
    CpuPrefixFlags needs;
};

// The order here is free, since the test looks each row up by name. A mask of 0x0400 takes only an
// empty field, while 0xF7FF has every class bit except 0x0800, for directives whose operands the
// row does not restrict by kind.
constexpr DirectiveRow DIRECTIVE_ROWS[] = {
    {".END", DIR_END, 0x0400, 0x0400, 0},        {"EQU", DIR_EQU, 0x0380, 0xF7FF, 0},
    {"ORG", DIR_ORG, 0x0300, 0x0400, 0},         {"DB", DIR_DB, 0xF7FF, 0xF7FF, 0},
    {"DUP", DIR_DUP, 0x0300, 0x0700, 0},         {"PROC", DIR_PROC, 0x3400, 0x1400, 0},
    {"ENDP", DIR_ENDP, 0xF7FF, 0xF7FF, 0},       {".CODE", DIR_CODE, 0x0400, 0x0400, 0},
    {".DATA", DIR_DATA, 0x0400, 0x0400, 0},      {".MODEL", DIR_MODEL, 0x04FE, 0x0400, 0},
    {".STACK", DIR_STACK, 0x0600, 0x0400, 0},    {"DW", DIR_DW, 0xF7FF, 0xF7FF, 0},
    {".EVEN", DIR_EVEN, 0x0400, 0x0400, 0},      {".PARA", DIR_PARA, 0x0400, 0x0400, 0},
    {".ALPHA", DIR_ALPHA, 0x0400, 0x0400, 0},    {".186", DIR_186, 0x0400, 0x0400, 0},
    {".286", DIR_286, 0x0400, 0x0400, 0},        {".START", DIR_START, 0x0400, 0x0400, 0},
    {".DOSEG", DIR_DOSEG, 0x0400, 0x0400, 0},    {".386", DIR_386, 0x0400, 0x0400, 0},
    {".486", DIR_486, 0x0400, 0x0400, 0},        {".586", DIR_586, 0x0400, 0x0400, 0},
    {".87", DIR_87, 0x0400, 0x0400, 0},          {".187", DIR_187, 0x0400, 0x0400, CPU_186},
    {".287", DIR_287, 0x0400, 0x0400, CPU_286},  {".387", DIR_387, 0x0400, 0x0400, CPU_386},
    {".8086", DIR_8086, 0x0400, 0x0400, 0},      {".OPTOFF", DIR_OPTOFF, 0x0400, 0x0400, 0},
    {".OPTON", DIR_OPTON, 0x0400, 0x0400, 0},    {".286P", DIR_286P, 0x0400, 0x0400, 0},
    {".386P", DIR_386P, 0x0400, 0x0400, 0},      {".JUMPS", DIR_JUMPS, 0x0400, 0x0400, 0},
    {".EXIT", DIR_EXIT, 0x0500, 0x0400, 0},      {".X86", DIR_X86, 0x0400, 0x0400, 0},
    {"%OUT", DIR_OUT, 0x8000, 0x0400, 0},        {"%ERROR", DIR_ERROR, 0x8000, 0x0400, 0},
    {"LOADALL", DIR_LOADALL, 0x0400, 0x0400, 0}, {"DD", DIR_DD, 0xF7FF, 0xF7FF, 0},
    {".LIST", DIR_LIST, 0x0200, 0x0400, 0},      {"%TITLE", DIR_TITLE, 0xF7FF, 0xF7FF, 0},
    {"%PRINT", DIR_PRINT, 0xF7FF, 0xF7FF, 0},    {".PAGE", DIR_PAGE, 0x0400, 0x0400, 0},
    {"JMPF", DIR_JMPF, 0x0200, 0x0200, 0},       {"ENTER", DIR_ENTER, 0x0200, 0x0100, CPU_186},
    {"CALLF", DIR_CALLF, 0x0300, 0x0300, 0},     {"STRUCT", DIR_STRUCT, 0x0400, 0x0400, 0},
    {"ST", DIR_ST, 0xF7FF, 0xF7FF, 0},           {".NORET", DIR_NORET, 0x0400, 0x0400, 0},
    {".PMODE", DIR_PMODE, 0x0400, 0x0400, 0},    {".RMODE", DIR_RMODE, 0x0400, 0x0400, 0},
};

TEST(MnemonicTable, HoldsTheFiftyDirectiveRowsFieldForField) {
    int directive_rows = 0;
    for (uint16_t row = 0; row < MNEMONIC_ROW_COUNT; ++row)
        if ((mnemonic_table.encoding[row] & ENC_INSTRUCTION) == 0) ++directive_rows;
    // Counting in the table as well as in the list catches a directive row that was added to the
    // table but not listed here.
    EXPECT_EQ(directive_rows, 50);
    ASSERT_EQ(std::size(DIRECTIVE_ROWS), 50u);
    for (const DirectiveRow& d : DIRECTIVE_ROWS) {
        SCOPED_TRACE(d.name);
        int found = 0;
        for (uint16_t row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
            // The name alone is not enough, because CALLF has a directive row for two constants
            // and also instruction rows such as 9Ah. The encoding check keeps the instruction rows
            // out.
            if (row_name(row) != d.name || (mnemonic_table.encoding[row] & ENC_INSTRUCTION) != 0) continue;
            ++found;
            EXPECT_EQ(mnemonic_table.opcode[row], d.kind);
            EXPECT_EQ(mnemonic_table.op1_mask[row], d.op1);
            EXPECT_EQ(mnemonic_table.op2_mask[row], d.op2);
            // The whole column must be zero, not only the instruction bit that selected the row.
            EXPECT_EQ(mnemonic_table.encoding[row], 0);
            EXPECT_EQ(mnemonic_table.cpu_prefix[row], d.needs);
        }
        // Exactly one: 0 means the directive is missing or is marked as an instruction, 2 means it
        // was entered twice.
        EXPECT_EQ(found, 1);
    }
}

// A statement's mnemonic and operand classes, and the row it must find.
struct RowCase {
    // Used only as the trace text of a failure. It is never parsed, so the mnemonic and classes
    // beside it must be kept in step with it by hand.
    const char* statement;  // what the case stands for
    const char* mnemonic;
    // What the statement supplies, as opposed to op1_mask and op2_mask, which are what the found
    // row must hold. They often differ: AX is 0x001A, but MOV AX,1234h would be matched by a mask
    // of 0x0008.
    OperandClass op1, op2;
    // The opcode byte for an instruction, or the DirectiveKind for a directive, as both share one
    // column.
    uint8_t opcode;
    OperandClass op1_mask, op2_mask;
    EncodingFlags encoding;
    // The full column, prefix bits and processor bit together: 0x8010 is the processor bit 0x10
    // plus a prefix bit.
    CpuPrefixFlags cpu;
};

void expect_rows(const RowCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const RowCase& c = cases[i];
        SCOPED_TRACE(c.statement);
        FormSearch found = search(c.mnemonic, c.op1, c.op2);
        // The row index is only meaningful after a match, so a miss ends this function. The
        // remaining cases of the table are then not run, but the calling test goes on.
        ASSERT_TRUE(found.found);
        // Ensures the match belongs to the mnemonic asked for and not to a neighbour with the same
        // columns.
        EXPECT_EQ(row_name(found.row), c.mnemonic);
        EXPECT_EQ(mnemonic_table.opcode[found.row], c.opcode);
        EXPECT_EQ(mnemonic_table.op1_mask[found.row], c.op1_mask);
        EXPECT_EQ(mnemonic_table.op2_mask[found.row], c.op2_mask);
        EXPECT_EQ(mnemonic_table.encoding[found.row], c.encoding);
        EXPECT_EQ(mnemonic_table.cpu_prefix[found.row], c.cpu);
    }
}

// For RET the second class is not an operand but the kind of the enclosing procedure: FAR_LABEL
// selects CBh or CAh, CODE_LABEL selects C3h or C2h. RETF needs no such hint and passes NONE.
TEST(MnemonicTable, TellingRowsAreFoundWithTheirColumns) {
    constexpr RowCase CASES[] = {
        {"RET in a FAR procedure", "RET", NONE, FAR_LABEL, 0xCB, 0x0400, 0x2000, 0x0001, 0},
        {"RET in a NEAR procedure", "RET", NONE, CODE_LABEL, 0xC3, 0x0400, 0x1000, 0x0001, 0},
        {"RET 4 in a FAR procedure", "RET", SMALL_CONST, FAR_LABEL, 0xCA, 0x0300, 0x2000, 0x1001, 0},
        {"RET 4 in a NEAR procedure", "RET", SMALL_CONST, CODE_LABEL, 0xC2, 0x0300, 0x1000, 0x1001, 0},
        {"RETF", "RETF", NONE, NONE, 0xCB, 0x0400, 0x0400, 0x0001, 0},
        {"RETF 4", "RETF", SMALL_CONST, NONE, 0xCA, 0x0300, 0x0400, 0x1001, 0},
        {"JE label", "JE", CODE_LABEL, NONE, 0x74, 0x1280, 0x0400, 0x0101, 0},
        {"JZ label", "JZ", CODE_LABEL, NONE, 0x74, 0x1280, 0x0400, 0x0101, 0},
        {"LOOP label", "LOOP", CODE_LABEL, NONE, 0xE2, 0x1280, 0x0400, 0x0101, 0},
        {"LOOPE label", "LOOPE", CODE_LABEL, NONE, 0xE1, 0x1280, 0x0400, 0x0101, 0},
        {"LOOPNE label", "LOOPNE", CODE_LABEL, NONE, 0xE0, 0x1280, 0x0400, 0x0101, 0},
        {"JCXZ label", "JCXZ", CODE_LABEL, NONE, 0xE3, 0x1280, 0x0400, 0x0101, 0},
        {"JMP 0,0F000h", "JMP", SMALL_CONST, WORD_CONST, 0xEA, 0x0300, 0x0300, 0x1001, 0},
        {"JMP 0,1", "JMP", SMALL_CONST, ONE, 0xEA, 0x0300, 0x0300, 0x1001, 0},
        {"JMP label", "JMP", CODE_LABEL, NONE, 0xE9, 0x1280, 0x0400, 0x0201, 0},
        {"JMPS label", "JMPS", CODE_LABEL, NONE, 0xEB, 0x1280, 0x0400, 0x0101, 0},
        {"CALL label", "CALL", CODE_LABEL, NONE, 0xE8, 0x1000, 0x0400, 0x0201, 0},
        {"CALL 1234h", "CALL", WORD_CONST, NONE, 0xE8, 0x0200, 0x0400, 0x0201, 0},
        {"CALLF far label", "CALLF", FAR_LABEL, NONE, 0x9A, 0x3000, 0x0400, 0x0201, CPU_PFX_NOT_IN_COM},
        {"MOV AX,[1234h]", "MOV", AX, DATA_LABEL, 0xA0, 0x0003, 0x0080, 0x4005, 0},
        {"MOV AL,var", "MOV", AL, DATA_LABEL, 0xA0, 0x0003, 0x0080, 0x4005, 0},
        {"MOV CX,1234h", "MOV", CX, WORD_CONST, 0xB8, 0x0008, 0x0300, 0x1041, 0},
        {"PUSH ES", "PUSH", ES, NONE, 0x06, 0x0060, 0x0400, 0x0041, 0},
        {"PUSH CS", "PUSH", CS, NONE, 0x06, 0x0060, 0x0400, 0x0041, 0},
        {"PUSH FS", "PUSH", FS, NONE, 0x80, 0x0840, 0x0400, 0x0041, 0x8010},
        {"PUSH 5", "PUSH", SMALL_CONST, NONE, 0x6A, 0x8000, 0x0400, 0x0081, CPU_186},
        {"PUSH 1234h", "PUSH", WORD_CONST, NONE, 0x68, 0x0200, 0x0400, 0x4001, CPU_186},
        {"POP CS", "POP", CS, NONE, 0x0F, 0x0020, 0x0400, 0x0001, 0},
        {"FLD ST(3)", "FLD", ST_I, NONE, 0xC0, 0x0008, 0x0400, 0x0003, CPU_87},
        {"AAD 16", "AAD", SMALL_CONST, NONE, 0xD5, 0x8000, 0x0400, 0x0801, 0},
        {"AAD", "AAD", NONE, NONE, 0xD5, 0x0400, 0x0400, 0x0001, 0},
        {"SHL AX,CL", "SHL", AX, CL, 0xD0, 0x000C, 0x4400, 0x80A5, 0},
        {"SHL AX,1", "SHL", AX, ONE, 0xD0, 0x000C, 0x4400, 0x80A5, 0},
    };
    expect_rows(CASES, std::size(CASES));

    // AAD alone is the row right after AAD with a base.
    FormSearch with_base = search("AAD", SMALL_CONST, NONE);
    // Without a match, the row after it would mean nothing, so the test stops here.
    ASSERT_TRUE(with_base.found);
    // The two AAD rows must be neighbours in this order, and the second takes no operand.
    EXPECT_EQ(row_name(with_base.row + 1), "AAD");
    EXPECT_EQ(mnemonic_table.op1_mask[with_base.row + 1], 0x0400);
}

// Several cases depend on which row comes first. ADD AX,5 takes the accumulator row 04h because AX
// has bit 0x0002 of the mask 0x0003. The class 0x0018 has neither bit, so ADD BX,5 goes on to 83h,
// whose mask 0x8000 wants a small constant, and ADD BX,300 goes to 80h.
TEST(MnemonicTable, EdgeCaseStatementsFindTheirRows) {
    constexpr RowCase CASES[] = {
        {"SETPE AL", "SETPE", AL, NONE, 0x9A, 0x0094, 0x0400, 0x0081, 0x8010},
        {"SETPO AL", "SETPO", AL, NONE, 0x9B, 0x0094, 0x0400, 0x0081, 0x8010},
        {"INCW [BX]", "INCW", MEM_BX, NONE, 0xFF, 0x0090, 0x0400, 0x0081, 0},
        {"PUSHA", "PUSHA", NONE, NONE, 0x60, 0x0400, 0x0400, 0x0001, CPU_186},
        {"MOV AX,[BX+SI]", "MOV", AX, MEM_BX, 0x8A, 0x000C, 0x0090, 0x2405, 0},
        {"ADD AL,300", "ADD", AL, WORD_CONST, 0x04, 0x0003, 0x0300, 0x1005, 0},
        {"ADD AX,300", "ADD", AX, WORD_CONST, 0x04, 0x0003, 0x0300, 0x1005, 0},
        {"ADD AX,5", "ADD", AX, SMALL_CONST, 0x04, 0x0003, 0x0300, 0x1005, 0},
        {"ADD EAX,5", "ADD", EAX, SMALL_CONST, 0x04, 0x0802, 0x0300, 0x1005, 0x4010},
        {"ADD BX,5", "ADD", CX, SMALL_CONST, 0x83, 0x0008, 0x8000, 0x0881, 0},
        {"ADD BX,300", "ADD", CX, WORD_CONST, 0x80, 0x0008, 0x0300, 0x1085, 0},
        {"IMUL CX,5", "IMUL", CX, SMALL_CONST, 0x6B, 0x0008, 0x8000, 0x0C01, CPU_186},
        {"IMUL CX,300", "IMUL", CX, WORD_CONST, 0x69, 0x0008, 0x0200, 0x1401, CPU_286},
        {"XCHG AX,CX", "XCHG", AX, CX, 0x90, 0x0002, 0x0008, 0x2041, 0},
        {"PUSHD 5", "PUSHD", SMALL_CONST, NONE, 0x6A, 0x8000, 0x0400, 0x0081, 0x4010},
        {"PUSHD 1234h", "PUSHD", WORD_CONST, NONE, 0x68, 0x0200, 0x0400, 0x5001, 0x4010},
        {"LGDTF [BX]", "LGDTF", MEM_BX, NONE, 0x01, 0x0090, 0x0400, 0x0091, 0x8020},
        {"MOV AX,X with X EQU 5", "MOV", AX, SMALL_CONST, 0xB8, 0x0008, 0x0300, 0x1041, 0},
        {"CALLF [BX]", "CALLF", MEM_BX, NONE, 0xFF, 0x0090, 0x0400, 0x0099, 0},
        {"XLAT [BX]", "XLAT", MEM_BX, NONE, 0xD7, 0x0010, 0x0400, 0x0001, 0},
        {"XLATB", "XLATB", NONE, NONE, 0xD7, 0x0400, 0x0400, 0x0001, 0},
        {"FWAIT", "FWAIT", NONE, NONE, 0x9B, 0x0400, 0x0400, 0x0001, 0},
        {"WAIT", "WAIT", NONE, NONE, 0x9B, 0x0400, 0x0400, 0x0001, 0},
        {"F2XM1", "F2XM1", NONE, NONE, 0xF0, 0x0400, 0x0400, 0x0001, CPU_87},
        {"FCOS", "FCOS", NONE, NONE, 0xFF, 0x0400, 0x0400, 0x0001, CPU_387},
        {"FS:", "FS:", NONE, NONE, 0x64, 0x0400, 0x0400, 0x0001, CPU_386},
        {"GS:", "GS:", NONE, NONE, 0x65, 0x0400, 0x0400, 0x0001, CPU_386},
        {"ES:", "ES:", NONE, NONE, 0x26, 0x0400, 0x0400, 0x0001, 0},
        {"REPNZ", "REPNZ", NONE, NONE, 0xF2, 0x0400, 0x0400, 0x0001, 0},
        {"CPUID", "CPUID", NONE, NONE, 0xA2, 0x0400, 0x0400, 0x0001, 0x8040},
        {"CDQ", "CDQ", NONE, NONE, 0x99, 0x0400, 0x0400, 0x0001, 0x4010},
        {"LLDT AX", "LLDT", AX, NONE, 0x00, 0x0008, 0x0400, 0x0091, 0x8010},
        {"POPB [BX]", "POPB", MEM_BX, NONE, 0x8F, 0x0090, 0x0400, 0x0081, 0},
        // directive rows reached by their statements
        {".187", ".187", NONE, NONE, DIR_187, 0x0400, 0x0400, 0, CPU_186},
        {"LOADALL", "LOADALL", NONE, NONE, DIR_LOADALL, 0x0400, 0x0400, 0, 0},
        {"JMPF 1234h,0F000h", "JMPF", WORD_CONST, WORD_CONST, DIR_JMPF, 0x0200, 0x0200, 0, 0},
        {"CALLF 1234h,5678h", "CALLF", WORD_CONST, WORD_CONST, DIR_CALLF, 0x0300, 0x0300, 0, 0},
        {"ENTER 8,0", "ENTER", SMALL_CONST, SMALL_CONST, DIR_ENTER, 0x0200, 0x0100, 0, CPU_186},
        {"X EQU 5", "EQU", SMALL_CONST, NONE, DIR_EQU, 0x0380, 0xF7FF, 0, 0},
        {"X EQU $", "EQU", FORWARD, NONE, DIR_EQU, 0x0380, 0xF7FF, 0, 0},
        {"PROC NEAR USES AX", "PROC", CODE_LABEL, CODE_LABEL, DIR_PROC, 0x3400, 0x1400, 0, 0},
        {"PROC FAR", "PROC", FAR_LABEL, NONE, DIR_PROC, 0x3400, 0x1400, 0, 0},
        {"%ERROR 2,'text'", "%ERROR", SMALL_CONST, NONE, DIR_ERROR, 0x8000, 0x0400, 0, 0},
        {".EXIT 3", ".EXIT", SMALL_CONST, NONE, DIR_EXIT, 0x0500, 0x0400, 0, 0},
        {".EXIT 'A'", ".EXIT", BYTE_CONST, NONE, DIR_EXIT, 0x0500, 0x0400, 0, 0},
        {".STACK 65h", ".STACK", SMALL_CONST, NONE, DIR_STACK, 0x0600, 0x0400, 0, 0},
        {"DUP 4", "DUP", SMALL_CONST, NONE, DIR_DUP, 0x0300, 0x0700, 0, 0},
        {"DUP 3,7", "DUP", SMALL_CONST, SMALL_CONST, DIR_DUP, 0x0300, 0x0700, 0, 0},
        {".LIST 0", ".LIST", SMALL_CONST, NONE, DIR_LIST, 0x0200, 0x0400, 0, 0},
        {".MODEL TINY", ".MODEL", 0x0004, NONE, DIR_MODEL, 0x04FE, 0x0400, 0, 0},
        {"ORG 110h", "ORG", WORD_CONST, NONE, DIR_ORG, 0x0300, 0x0400, 0, 0},
        {"DB 'AB',0", "DB", BYTE_CONST, SMALL_CONST, DIR_DB, 0xF7FF, 0xF7FF, 0, 0},
        {"DW OFFSET L", "DW", WORD_CONST, NONE, DIR_DW, 0xF7FF, 0xF7FF, 0, 0},
        {"S STRUCT", "STRUCT", NONE, NONE, DIR_STRUCT, 0x0400, 0x0400, 0, 0},
        {"I ST S (3 members)", "ST", 0x0003, NONE, DIR_ST, 0xF7FF, 0xF7FF, 0, 0},
        {".EVEN", ".EVEN", NONE, NONE, DIR_EVEN, 0x0400, 0x0400, 0, 0},
    };
    expect_rows(CASES, std::size(CASES));

    // A sized name is needed for a memory operand alone.
    EXPECT_FALSE(search("INC", MEM_BX, NONE).found);
    // A register as first operand does not help here: AX gives the size of the result, not that of
    // the memory source, so MOVZXB or MOVZXW is needed.
    EXPECT_FALSE(search("MOVZX", AX, MEM_BX).found);
}

// The processor check on a row: the requirement must be in cpu_mask; the
// message of a failure is 7Ch plus the number of its lowest bit.
int needs_message(const char* mnemonic, OperandClass op1, OperandClass op2, uint16_t cpu_mask) {
    // The row comes from the same search as in the other tests, so the requirement checked is that
    // of the form chosen by the operands. IMUL CX,5 and IMUL CX can therefore differ.
    FormSearch found = search(mnemonic, op1, op2);
    EXPECT_TRUE(found.found) << mnemonic;
    // Drops the prefix bits that share the column. For 0x8010 only 0x10 is left to be compared
    // with the processor mask.
    uint16_t requirement = mnemonic_table.cpu_prefix[found.row] & CPU_LEVEL_BITS;
    // A row without a requirement always returns here, since 0 is contained in every mask. The
    // loop below therefore has at least one set bit to find and must end.
    if ((cpu_mask & requirement) == requirement) return 0;
    int bit = 0;
    while ((requirement & (1u << bit)) == 0) ++bit;
    // LGDTF shows the sum: its requirement 0x20 is bit 5, and 7Ch + 5 is 81h.
    return 0x7C + bit;
}

TEST(MnemonicTable, ProcessorRequirementsGiveTheirMessages) {
    // Each mask is a set of permissions, not a rank. AT_486 is 0x5F and AT_386P is 0x3F, yet only
    // the latter contains 0x20, so the larger value does not grant more in every respect.
    constexpr uint16_t AT_8086 = 0x01, AT_186 = 0x03, AT_386 = 0x17, AT_386P = 0x3F, AT_486 = 0x5F;
    EXPECT_EQ(needs_message("PUSHA", NONE, NONE, AT_8086), 0x7D);
    EXPECT_EQ(needs_message("PUSHA", NONE, NONE, AT_186), 0);
    EXPECT_EQ(needs_message(".187", NONE, NONE, AT_8086), 0x7D);
    EXPECT_EQ(needs_message("IMUL", CX, SMALL_CONST, AT_186), 0);
    EXPECT_EQ(needs_message("ENTER", SMALL_CONST, SMALL_CONST, AT_186), 0);
    EXPECT_EQ(needs_message("PUSH", WORD_CONST, NONE, AT_186), 0);
    // 0x5F lacks bit 0x20, so this protected-mode instruction is refused although the processor
    // level is higher than that of the next line, where 0x3F has the bit.
    EXPECT_EQ(needs_message("LGDTF", MEM_BX, NONE, AT_486), 0x81);
    EXPECT_EQ(needs_message("LGDTF", MEM_BX, NONE, AT_386P), 0);
    EXPECT_EQ(needs_message("SETE", AL, NONE, AT_386), 0);
    EXPECT_EQ(needs_message("FLD", ST_I, NONE, AT_386), 0x84);
    // The added 0x0700 sets bits 8 to 10, but FCOS needs bit 11, 0x800. Having the lower
    // coprocessor bits is not enough, and 7Ch + 11 gives 87h.
    EXPECT_EQ(needs_message("FCOS", NONE, NONE, AT_386 | 0x0700), 0x87);
    EXPECT_EQ(needs_message("FWAIT", NONE, NONE, AT_8086), 0);
    // The one-operand form of IMUL has no requirement, unlike the form with a constant above.
    EXPECT_EQ(needs_message("IMUL", CX, NONE, AT_8086), 0);
}

TEST(MnemonicTable, BucketStartsAreTheFirstRowsOfTheirLetterRanges) {
    // The lowest first letter of each bucket. The 0 for the first one lets it take everything
    // below 'H', including names that begin with '%' or '.'.
    const uint8_t letters[MNEMONIC_BUCKET_COUNT] = {0, 'H', 'M', 'S'};
    const char* first_names[MNEMONIC_BUCKET_COUNT] = {"%ERROR", "HLT", "MOV", "SAHF"};
    for (int b = 0; b < MNEMONIC_BUCKET_COUNT; ++b) {
        uint16_t start = mnemonic_bucket_starts[b];
        SCOPED_TRACE(first_names[b]);
        // Stops before the index is used on the table's columns.
        ASSERT_LT(start, MNEMONIC_ROW_COUNT);
        EXPECT_EQ(row_name(start), first_names[b]);
        EXPECT_GE(static_cast<uint8_t>(mnemonic_table.name[start][0]), letters[b]);
        // The row before must begin with a lower letter, which proves that the start is the first
        // row of its range and not one further in. The first bucket has no row before it.
        if (start > 0) {
            EXPECT_LT(static_cast<uint8_t>(mnemonic_table.name[start - 1][0]), letters[b]);
        }
    }
    EXPECT_EQ(mnemonic_bucket_starts[0], 0);
    for (int c = 1; c < 256; ++c) {
        // Restates the mapping independently of the code under test: bytes below 'H', from 'H' to
        // 'L', from 'M' to 'R', and from 'S' up. Going through all bytes from 1 to 255 also covers
        // those that begin no name in the table.
        int b = c < 'H' ? 0 : c < 'M' ? 1 : c < 'S' ? 2 : 3;
        EXPECT_EQ(bucket_start_row(static_cast<uint8_t>(c)), mnemonic_bucket_starts[b]) << c;
    }
}

// Operand classes that make the search find exactly `row`, if any.
bool classes_reaching(uint16_t row, OperandClass* op1, OperandClass* op2) {
    // Tries all 24 x 24 pairs of classes and stops at the first that works. The outputs are
    // written only on success.
    for (OperandClass c1 : OPERAND_CLASSES)
        for (OperandClass c2 : OPERAND_CLASSES) {
            // The name comes straight from the table and is already in the padded form, so it
            // needs no Padded copy.
            FormSearch found = search_forms(mnemonic_table.name[row], c1, c2);
            // Finding the name is not enough: an earlier row of the same name may accept these
            // classes first and hide the wanted one.
            if (found.found && found.row == row) {
                *op1 = c1;
                *op2 = c2;
                return true;
            }
        }
    return false;
}

TEST(MnemonicTable, FindFormReachesTheFirstAndLastRowOfEachBucket) {
    for (int b = 0; b < MNEMONIC_BUCKET_COUNT; ++b) {
        uint16_t first = mnemonic_bucket_starts[b];
        // The last row of a bucket is the one before the next bucket's start. The final bucket has
        // no successor and ends with the table.
        uint16_t last = b + 1 < MNEMONIC_BUCKET_COUNT ? mnemonic_bucket_starts[b + 1] - 1 : MNEMONIC_ROW_COUNT - 1;
        for (uint16_t row : {first, last}) {
            SCOPED_TRACE(row_name(row));
            OperandClass op1 = 0, op2 = 0;
            // The classes are needed as input below, so a row that no pair reaches ends the test.
            ASSERT_TRUE(classes_reaching(row, &op1, &op2));
            // find_form takes no arguments: it reads the mnemonic and operand types from these
            // shared globals and leaves its result in operands. Both are reset so that nothing
            // from the previous row carries over.
            fields = SplitFields{};
            operands = OperandState{};
            // Copies the full field, padding included, as the splitter would leave it.
            std::memcpy(fields.mnemonic_field, mnemonic_table.name[row], MNEMONIC_NAME_SIZE);
            operands.op1_type = op1;
            operands.op2_type = op2;
            EXPECT_TRUE(find_form());
            // The row must be the exact one asked for, since several rows can share a name.
            EXPECT_EQ(operands.current_form, row);
        }
    }
}

// When no row fits, the search still returns the row where it stopped, and the diagnosis judges
// the operand count by the row just before that.
TEST(MnemonicTable, DiagnosisReadsTheRowBeforeTheStop) {
    // A name just below each bucket's first name stops there; the row
    // before is the last row of the bucket below.
    struct StopCase {
        const char* mnemonic;
        // The name expected in the row just before the stop, from which the diagnosis takes its
        // operand count.
        const char* row_before;
    };
    // S stops before SAHF because its NUL padding sorts below 'A'. GSX sorts after GS:, the last
    // name of its bucket, so that search runs up to the start of the next bucket. ZZ runs to the
    // end of the table.
    const StopCase cases[] = {{"HA", "GS:"}, {"MA", "LTRW"}, {"S", "RSM"}, {"GSX", "GS:"}, {"ZZ", "XORW"}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        FormSearch stop = search(c.mnemonic, CX, NONE);
        EXPECT_FALSE(stop.found);
        // Guards the row - 1 in the next line, as a stop at row 0 has nothing before it.
        ASSERT_GT(stop.row, 0);
        EXPECT_EQ(row_name(stop.row - 1), c.row_before);
    }
    // GS:, LTRW and RSM are rows without operands, or with one.
    EXPECT_EQ(diagnose_from_row(search("HA", CX, NONE).row, false, true), MSG_EXTRA_CHARS);
    // The two flags say whether the first and the second operand field are empty. GS: takes no
    // operand and none is given, so there is nothing to report.
    EXPECT_EQ(diagnose_from_row(search("HA", NONE, NONE).row, true, true), 0);
    // The row before is LTRW, which takes one operand, and here both fields are empty.
    EXPECT_EQ(diagnose_from_row(search("MA", NONE, NONE).row, true, true), MSG_OPERAND_EXPECTED);
    EXPECT_EQ(diagnose_from_row(search("MA", CX, NONE).row, false, true), 0);
    // Two operands against LTRW's one, so the surplus is reported.
    EXPECT_EQ(diagnose_from_row(search("MA", CX, CX).row, false, false), MSG_EXTRA_CHARS);
    EXPECT_EQ(diagnose_from_row(search("S", CX, NONE).row, false, true), MSG_EXTRA_CHARS);
    // XORW's last row takes two operands.
    FormSearch past_end = search("ZZ", NONE, NONE);
    // The stop may be one past the last row. It is still valid input for the diagnosis, which
    // looks at the row before it, XORW.
    EXPECT_EQ(past_end.row, MNEMONIC_ROW_COUNT);
    // XORW wants two operands and the flags say only the first is present. With both present, as
    // in the next check, the count fits and the result is 0.
    EXPECT_EQ(diagnose_from_row(past_end.row, false, true), MSG_OPERAND_EXPECTED);
    EXPECT_EQ(diagnose_from_row(past_end.row, false, false), 0);

    // FOO AX: the row before the stop is FNOP, without operands.
    FormSearch foo = search("FOO", AX, NONE);
    EXPECT_FALSE(foo.found);
    EXPECT_EQ(row_name(foo.row - 1), "FNOP");
    // One operand was given but FNOP takes none, so an unknown mnemonic is reported as having
    // extra characters. The same name without operands gives 0.
    EXPECT_EQ(diagnose_from_row(foo.row, false, true), MSG_EXTRA_CHARS);
    EXPECT_EQ(diagnose_from_row(foo.row, true, true), 0);

    // A name found whose forms do not match: its own last row decides.
    FormSearch inc = search("INC", MEM_BX, NONE);
    // INC exists, but none of its rows takes memory of unknown size, so the search ends just past
    // its last row.
    EXPECT_FALSE(inc.found);
    EXPECT_EQ(row_name(inc.row - 1), "INC");
    // INC takes one operand and one is given, so the count explains nothing and the diagnosis
    // returns 0.
    EXPECT_EQ(diagnose_from_row(inc.row, false, true), 0);

    // Below '%' the search stops at row 0, with no row before it.
    FormSearch low = search("!", NONE, NONE);
    EXPECT_FALSE(low.found);
    EXPECT_EQ(low.row, 0);
    // Even with both operands present the answer must be 0, because there is no earlier row to
    // judge by.
    EXPECT_EQ(diagnose_from_row(low.row, false, false), 0);
}

TEST(MnemonicTable, ALabelTakesTheSameRowInBothPasses) {
    // In pass 1 a name not yet defined has class 1080h; in pass 2 a code
    // label has 1000h. Both must find the same row, or the statement
    // changes size between the passes.
    for (uint16_t row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        // One search covers all rows of a name, so only the first row of each group is tried.
        if (row > 0 && row_name(row) == row_name(row - 1)) continue;
        for (OperandClass other : OPERAND_CLASSES) {
            FormSearch fwd1 = search_forms(mnemonic_table.name[row], FORWARD, other);
            FormSearch code1 = search_forms(mnemonic_table.name[row], CODE_LABEL, other);
            // Compared only when both searches succeed. A mask such as 0x0090 shares the 0x0080
            // bit with 1080h but no bit with 1000h, so a forward name may find a row where a code
            // label finds none.
            if (fwd1.found && code1.found) {
                EXPECT_EQ(fwd1.row, code1.row) << row_name(row) << " op1, op2 " << other;
            }
            // The same check with the label as second operand, since either mask can tell the two
            // classes apart.
            FormSearch fwd2 = search_forms(mnemonic_table.name[row], other, FORWARD);
            FormSearch code2 = search_forms(mnemonic_table.name[row], other, CODE_LABEL);
            if (fwd2.found && code2.found) {
                EXPECT_EQ(fwd2.row, code2.row) << row_name(row) << " op2, op1 " << other;
            }
        }
    }
    // CALLF FWD: the far-label row, 9Ah, in both passes, ahead of FFh /3.
    FormSearch fwd = search("CALLF", FORWARD, NONE);
    ASSERT_TRUE(fwd.found);
    EXPECT_EQ(mnemonic_table.opcode[fwd.row], 0x9A);
    // The mask 0x3000 of the 9Ah row fits both classes, but the mask 0x0090 of the FFh row fits
    // only the forward one. If FFh came first, pass 1 would take it and pass 2 would take 9Ah.
    EXPECT_EQ(fwd.row, search("CALLF", CODE_LABEL, NONE).row);
}

TEST(MnemonicTable, RowsKeepTheFlagRules) {
    for (uint16_t row = 0; row < MNEMONIC_ROW_COUNT; ++row) {
        SCOPED_TRACE(row_name(row));
        CpuPrefixFlags cpu = mnemonic_table.cpu_prefix[row];
        CpuPrefixFlags level = cpu & CPU_LEVEL_BITS;
        // Subtracting 1 and masking clears the lowest set bit, so a remainder means a second one:
        // 0x30 & 0x2F leaves 0x20. With a single bit, the message number derived from the lowest
        // bit names the whole requirement.
        EXPECT_EQ(level & (level - 1), 0) << "one processor bit at most";
        if (cpu & (CPU_PFX_OPSIZE | CPU_PFX_ADSIZE)) {
            // The comparison by size works because the level holds one bit at most, with higher
            // bits for later requirements. A row without a level gives 0 and fails too.
            EXPECT_GE(level, CPU_286) << "32-bit forms name a level";
        }
        if (cpu & CPU_FPU_BITS) {
            // Nothing may remain once the level bits are removed, so a coprocessor row cannot also
            // ask for an operand-size or address-size prefix.
            EXPECT_EQ(cpu & ~CPU_LEVEL_BITS, 0) << "D9h rows have no other prefix";
        }
        // Looks at what the masks permit, not at a particular statement: a row counts as soon as
        // both columns accept some immediate.
        bool both_immediate = (mnemonic_table.op1_mask[row] & CLASS_IMM) && (mnemonic_table.op2_mask[row] & CLASS_IMM);
        if ((mnemonic_table.encoding[row] & ENC_IMM) && (cpu & CPU_PFX_OPSIZE)) {
            // If both operands could be immediates, the row alone would not tell which of them the
            // operand-size prefix applies to.
            EXPECT_FALSE(both_immediate);
        }
    }
}

}  // namespace
}  // namespace qvasm16
