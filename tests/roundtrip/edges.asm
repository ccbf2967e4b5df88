;; edges of the two notations that the assembler's fixtures leave out: displacements
;; at the ends of their sizes, default and explicit segments, prefixes on lines
;; of their own, immediates at the ends of their forms, x87 register forms
 .586
 .387
start:
 mov eax,[ebp]
 mov eax,[ebp+esi]
 mov eax,[esi+ebp]
 mov eax,[esp+4]
 mov eax,[esi*8]
 mov eax,[ebx+esi*2-80h]
 mov eax,[ebx+7FFFFFFFh]
 mov eax,[ebx-7FFFFFFFh]
 mov ax,[bp+si-8000h]
 mov ax,[bx+0FFFFh]
 mov ax,[bp+7Fh]
 mov ax,[bp+80h]
 mov ax,[bp-80h]
 mov ax,[bp-81h]
 mov ax,[si]
 mov ax,[di+1]
 mov al,es:[bx]
 mov fs:[ebx],eax
 mov gs:[bp],ax
 mov ss:[bx],ax
 mov ds:[bp],ax
 add eax,-128
 add eax,128
 add ax,-129
 add ax,-128
 add al,-1
 imul eax,ebx,-1
 imul eax,ebx,1000
 push -1
 push 80h
 push 7Fh
 enter 0FFFFh,0FFh
 ret 0FFFFh
 int 0FFh
 in al,0FFh
 out 0FFh,ax
 shl eax,1
 shl eax,cl
 rolb [bx],1
 rcrw [bx+si],3
 test eax,0FFFFFFFFh
 test al,80h
 movzxb eax,[bx]
 movsxw eax,[ebx]
 xchg eax,ebx
 xchg [bx],cx
 lea eax,[ebx+ecx*4+10h]
 lea si,[bx+di+10h]
 bound ax,[bx]
 les bx,[bp+2]
 lfs ax,[bx]
 cmpxchg [bx],cx
 bswap eax
 bt eax,5
 btsw [bx],5
 shld eax,ebx,4
 shrd ax,bx,cl
 setz al
 cmovz eax,[ebx]
 fld st(7)
 fstp st(1)
 fxch st(2)
 faddp st(3),st
 fcomp st(1)
 fildq [bx]
 fistpq [ebx+4]
 fld1
 jmp near2
 call near2
near2:
 loop near2
 jcxz near2
 jmps near2
 mov cr0,eax
 mov dr7,eax
 mov eax,cr4
 cpuid
 rdtsc
 cwde
 cdq
 pushad
 popfd
 movsd
 lodsw
 stosb
 rep
 stosd
 repne
 scasb
 lock
 incw [bx]
 cs:
 movsb
 es:
 lodsw
 iret
 retf 4
 int3
 into
 aam 16
 salc
 jmpf 12345678h,0F000h
 callf 0FFFFh,0
 shld [ebx+4],eax,31
 shrd [bx],ax,cl
 imul ax,[bx+si],-129
 imul eax,[ebp-4],7FFFFFFFh
 imul ecx,edx,-128
 movsx ax,byte [bp+di]
 movzx eax,word [esp+8]
 lea ax,[ebp+esi*8+1234h]
 mov [esp],esp
 mov [ebp*2],eax
 mov es:[esi*4+ebp],ax
 push dword [ebx]
 pop word [bx]
 pushd -1
 neg word [ebx+ebx]
 enter 0,0
 retf 0FFFEh
 fst st(7)
 ffree st(3)
 fcompp
 fnstenvw [bx]
 fnsave [bx]
 frstor [bx]
 fbld [bx]
 fbstp [bx]
 hlt
