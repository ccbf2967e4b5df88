#!/usr/bin/env python3
"""Fails when a compiled module of a program calls the host but through its platform file.

  check_host_calls.py --platform NAME OBJECTS

OBJECTS is a ';'-separated list of object files (CMake's $<TARGET_OBJECTS>);
the objects whose file name begins with one of the --platform names are the
platform's own and are passed over. Every other object must import none of the
C library's console, stream, file, clock, environment, terminal or process
functions (snprintf and vsnprintf into a buffer are no contact with the host).
The undefined symbols are read with nm, so a call a macro or the compiler
formed is seen as well."""
import argparse, pathlib, re, subprocess, sys

HOST_CALLS = set('''
    stdin stdout stderr
    printf fprintf vprintf vfprintf dprintf vdprintf puts fputs putc fputc putchar fputc_unlocked
    putc_unlocked fwrite fwrite_unlocked fread fread_unlocked getc fgetc getchar fgets ungetc
    fopen freopen fdopen fopencookie fmemopen tmpfile fclose fflush fseek fseeko ftell ftello
    rewind feof ferror clearerr fileno setvbuf perror
    open openat creat read write close lseek stat fstat lstat access unlink remove rename
    opendir readdir closedir getcwd realpath
    getenv secure_getenv setenv putenv unsetenv
    time clock clock_gettime gettimeofday localtime localtime_r gmtime gmtime_r mktime strftime ctime
    isatty tcgetattr tcsetattr poll select signal sigaction raise
    exit _exit _Exit abort atexit system popen
'''.split())

def plain_name(symbol):
    """The C name behind a fortified, 64-bit or ISO-versioned alias (__printf_chk, fopen64)."""
    name = symbol.split('@')[0]
    name = re.sub(r'^__isoc\d+_', '', name)
    name = re.sub(r'^__(.*)_chk$', r'\1', name)
    name = re.sub(r'64$', '', name)
    return name

def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--platform', action='append', default=[], help='file name start of a platform object')
    parser.add_argument('objects')
    args = parser.parse_args()
    objects = [pathlib.Path(p) for p in args.objects.split(';') if p]
    if not objects:
        print('no object files given')
        return 1
    found = []
    checked = 0
    for path in objects:
        if any(path.name.startswith(name) for name in args.platform):
            continue
        checked += 1
        listing = subprocess.run(['nm', '-u', '--format=posix', str(path)], capture_output=True, text=True)
        if listing.returncode != 0:
            print(f'nm failed on {path}: {listing.stderr.strip()}')
            return 1
        for line in listing.stdout.splitlines():
            symbol = line.split()[0]
            if plain_name(symbol) in HOST_CALLS:
                found.append(f'{path.name}: {symbol}')
    for entry in found:
        print('host call outside the platform file: ' + entry)
    if found:
        return 1
    print(f'{checked} objects call the host through the platform file alone')
    return 0

sys.exit(main())
