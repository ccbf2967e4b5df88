// maps_groups.cpp: the ModRM group maps, eight rows each, chosen by the reg
// field of the ModRM byte (lookup_opcode_entry picks the map from the opcode).
//
// Rows in the notation of opcode_maps.h. Deliberate differences from the
// published groups: 82h repeats 80h; 83h takes a sign-extended byte; C0h, C1h
// and D0h..D3h have sal at /6; F6h and F7h have test at /1; FFh /0, /1, /6
// take Ey, /3 and /5 take Ep as E; 8Fh, C6h and C7h have only /0; 0F 73h /4,
// 0F C7h but /1, and all of 0F B9h have no instruction. LLDT, LTR, VERR, VERW
// and LMSW read a word (Ew, so they take no 66h); SLDT, STR and SMSW write a
// register of the operand size or a word in memory (Rv/Mw).
#include "opcode_maps.h"
// clang-format off

using namespace notation;

constinit const std::array<GroupRows, GROUP_COUNT> group_maps = exactly<GROUP_COUNT, GroupRows>({
    // GROUP_80: group 1, Eb,Ib
    exactly<8>({
        /* /0 */ op(M_ADD, Eb, Ib),
        /* /1 */ op(M_OR, Eb, Ib),
        /* /2 */ op(M_ADC, Eb, Ib),
        /* /3 */ op(M_SBB, Eb, Ib),
        /* /4 */ op(M_AND, Eb, Ib),
        /* /5 */ op(M_SUB, Eb, Ib),
        /* /6 */ op(M_XOR, Eb, Ib),
        /* /7 */ op(M_CMP, Eb, Ib),
    }),
    // GROUP_81: group 1, Ev,Iz
    exactly<8>({
        /* /0 */ op(M_ADD, Ev, Iz),
        /* /1 */ op(M_OR, Ev, Iz),
        /* /2 */ op(M_ADC, Ev, Iz),
        /* /3 */ op(M_SBB, Ev, Iz),
        /* /4 */ op(M_AND, Ev, Iz),
        /* /5 */ op(M_SUB, Ev, Iz),
        /* /6 */ op(M_XOR, Ev, Iz),
        /* /7 */ op(M_CMP, Ev, Iz),
    }),
    // GROUP_82: group 1, Eb,Ib (as 80h)
    exactly<8>({
        /* /0 */ op(M_ADD, Eb, Ib),
        /* /1 */ op(M_OR, Eb, Ib),
        /* /2 */ op(M_ADC, Eb, Ib),
        /* /3 */ op(M_SBB, Eb, Ib),
        /* /4 */ op(M_AND, Eb, Ib),
        /* /5 */ op(M_SUB, Eb, Ib),
        /* /6 */ op(M_XOR, Eb, Ib),
        /* /7 */ op(M_CMP, Eb, Ib),
    }),
    // GROUP_83: group 1, Ev,Ib sign-extended
    exactly<8>({
        /* /0 */ op(M_ADD, Ev, Ibs),
        /* /1 */ op(M_OR, Ev, Ibs),
        /* /2 */ op(M_ADC, Ev, Ibs),
        /* /3 */ op(M_SBB, Ev, Ibs),
        /* /4 */ op(M_AND, Ev, Ibs),
        /* /5 */ op(M_SUB, Ev, Ibs),
        /* /6 */ op(M_XOR, Ev, Ibs),
        /* /7 */ op(M_CMP, Ev, Ibs),
    }),
    // GROUP_8F: group 1A
    exactly<8>({
        /* /0 */ op(M_POP, Ev),
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_C0: group 2, Eb,Ib
    exactly<8>({
        /* /0 */ op(M_ROL, Eb, Ib),
        /* /1 */ op(M_ROR, Eb, Ib),
        /* /2 */ op(M_RCL, Eb, Ib),
        /* /3 */ op(M_RCR, Eb, Ib),
        /* /4 */ op(M_SHL, Eb, Ib),
        /* /5 */ op(M_SHR, Eb, Ib),
        /* /6 */ op(M_SAL, Eb, Ib),
        /* /7 */ op(M_SAR, Eb, Ib),
    }),
    // GROUP_C1: group 2, Ev,Ib
    exactly<8>({
        /* /0 */ op(M_ROL, Ev, Ib),
        /* /1 */ op(M_ROR, Ev, Ib),
        /* /2 */ op(M_RCL, Ev, Ib),
        /* /3 */ op(M_RCR, Ev, Ib),
        /* /4 */ op(M_SHL, Ev, Ib),
        /* /5 */ op(M_SHR, Ev, Ib),
        /* /6 */ op(M_SAL, Ev, Ib),
        /* /7 */ op(M_SAR, Ev, Ib),
    }),
    // GROUP_C6: group 11, Eb,Ib
    exactly<8>({
        /* /0 */ op(M_MOV, Eb, Ib),
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_C7: group 11, Ev,Iz
    exactly<8>({
        /* /0 */ op(M_MOV, Ev, Iz),
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_D0: group 2, Eb,1
    exactly<8>({
        /* /0 */ op(M_ROL, Eb, ONE),
        /* /1 */ op(M_ROR, Eb, ONE),
        /* /2 */ op(M_RCL, Eb, ONE),
        /* /3 */ op(M_RCR, Eb, ONE),
        /* /4 */ op(M_SHL, Eb, ONE),
        /* /5 */ op(M_SHR, Eb, ONE),
        /* /6 */ op(M_SAL, Eb, ONE),
        /* /7 */ op(M_SAR, Eb, ONE),
    }),
    // GROUP_D1: group 2, Ev,1
    exactly<8>({
        /* /0 */ op(M_ROL, Ev, ONE),
        /* /1 */ op(M_ROR, Ev, ONE),
        /* /2 */ op(M_RCL, Ev, ONE),
        /* /3 */ op(M_RCR, Ev, ONE),
        /* /4 */ op(M_SHL, Ev, ONE),
        /* /5 */ op(M_SHR, Ev, ONE),
        /* /6 */ op(M_SAL, Ev, ONE),
        /* /7 */ op(M_SAR, Ev, ONE),
    }),
    // GROUP_D2: group 2, Eb,CL
    exactly<8>({
        /* /0 */ op(M_ROL, Eb, CL),
        /* /1 */ op(M_ROR, Eb, CL),
        /* /2 */ op(M_RCL, Eb, CL),
        /* /3 */ op(M_RCR, Eb, CL),
        /* /4 */ op(M_SHL, Eb, CL),
        /* /5 */ op(M_SHR, Eb, CL),
        /* /6 */ op(M_SAL, Eb, CL),
        /* /7 */ op(M_SAR, Eb, CL),
    }),
    // GROUP_D3: group 2, Ev,CL
    exactly<8>({
        /* /0 */ op(M_ROL, Ev, CL),
        /* /1 */ op(M_ROR, Ev, CL),
        /* /2 */ op(M_RCL, Ev, CL),
        /* /3 */ op(M_RCR, Ev, CL),
        /* /4 */ op(M_SHL, Ev, CL),
        /* /5 */ op(M_SHR, Ev, CL),
        /* /6 */ op(M_SAL, Ev, CL),
        /* /7 */ op(M_SAR, Ev, CL),
    }),
    // GROUP_F6: group 3, Eb
    exactly<8>({
        /* /0 */ op(M_TEST, Eb, Ib),
        /* /1 */ op(M_TEST, Eb, Ib),
        /* /2 */ op(M_NOT, Eb),
        /* /3 */ op(M_NEG, Eb),
        /* /4 */ op(M_MUL, Eb),
        /* /5 */ op(M_IMUL, Eb),
        /* /6 */ op(M_DIV, Eb),
        /* /7 */ op(M_IDIV, Eb),
    }),
    // GROUP_F7: group 3, Ev
    exactly<8>({
        /* /0 */ op(M_TEST, Ev, Iz),
        /* /1 */ op(M_TEST, Ev, Iz),
        /* /2 */ op(M_NOT, Ev),
        /* /3 */ op(M_NEG, Ev),
        /* /4 */ op(M_MUL, Ev),
        /* /5 */ op(M_IMUL, Ev),
        /* /6 */ op(M_DIV, Ev),
        /* /7 */ op(M_IDIV, Ev),
    }),
    // GROUP_FE: group 4
    exactly<8>({
        /* /0 */ op(M_INC, Eb),
        /* /1 */ op(M_DEC, Eb),
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_FF: group 5
    exactly<8>({
        /* /0 */ op(M_INC, Ey),
        /* /1 */ op(M_DEC, Ey),
        /* /2 */ op(M_CALL, Ev),
        /* /3 */ op(M_CALL, Ep),
        /* /4 */ op(M_JMP, Ev),
        /* /5 */ op(M_JMP, Ep),
        /* /6 */ op(M_PUSH, Ey),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0F00: group 6
    exactly<8>({
        /* /0 */ op(M_SLDT, RvMw),
        /* /1 */ op(M_STR, RvMw),
        /* /2 */ op(M_LLDT, Ew),
        /* /3 */ op(M_LTR, Ew),
        /* /4 */ op(M_VERR, Ew),
        /* /5 */ op(M_VERW, Ew),
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0F01: group 7
    exactly<8>({
        /* /0 */ op(M_SGDT, M),
        /* /1 */ op(M_SIDT, M),
        /* /2 */ op(M_LGDT, M),
        /* /3 */ op(M_LIDT, M),
        /* /4 */ op(M_SMSW, RvMw),
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_LMSW, Ew),
        /* /7 */ op(M_INVLPG, M),
    }),
    // GROUP_0F71: group 12, MMX
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLW, N, Ib),
        /* /3 */ INVALID_ROW,
        /* /4 */ op(M_PSRAW, N, Ib),
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLW, N, Ib),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0F72: group 13, MMX
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLD, N, Ib),
        /* /3 */ INVALID_ROW,
        /* /4 */ op(M_PSRAD, N, Ib),
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLD, N, Ib),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0F73: group 14, MMX
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLQ, N, Ib),
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLQ, N, Ib),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_66_0F71: group 12, XMM
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLW, U, Ib),
        /* /3 */ INVALID_ROW,
        /* /4 */ op(M_PSRAW, U, Ib),
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLW, U, Ib),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_66_0F72: group 13, XMM
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLD, U, Ib),
        /* /3 */ INVALID_ROW,
        /* /4 */ op(M_PSRAD, U, Ib),
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLD, U, Ib),
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_66_0F73: group 14, XMM
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ op(M_PSRLQ, U, Ib),
        /* /3 */ op(M_PSRLDQ, U, Ib),
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ op(M_PSLLQ, U, Ib),
        /* /7 */ op(M_PSLLDQ, U, Ib),
    }),
    // GROUP_0FB9: group 10, no instruction
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0FBA: group 8
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ op(M_BT, Ev, Ib),
        /* /5 */ op(M_BTS, Ev, Ib),
        /* /6 */ op(M_BTR, Ev, Ib),
        /* /7 */ op(M_BTC, Ev, Ib),
    }),
    // GROUP_0FC7: group 9
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ op(M_CMPXCHG8B, Mq),
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ INVALID_ROW,
    }),
    // GROUP_0FAE_MEMORY: group 15, ModRM below C0h
    exactly<8>({
        /* /0 */ op(M_FXSAVE, Em),
        /* /1 */ op(M_FXRSTOR, Em),
        /* /2 */ op(M_LDMXCSR, Em),
        /* /3 */ op(M_STMXCSR, Em),
        /* /4 */ INVALID_ROW,
        /* /5 */ INVALID_ROW,
        /* /6 */ INVALID_ROW,
        /* /7 */ op(M_CLFLUSH, Em),
    }),
    // GROUP_0FAE_REGISTER: group 15, ModRM C0h and above
    exactly<8>({
        /* /0 */ INVALID_ROW,
        /* /1 */ INVALID_ROW,
        /* /2 */ INVALID_ROW,
        /* /3 */ INVALID_ROW,
        /* /4 */ INVALID_ROW,
        /* /5 */ op(M_LFENCE),
        /* /6 */ op(M_MFENCE),
        /* /7 */ op(M_SFENCE),
    }),
});
// clang-format on
