// The program's four-part version as an ELF note, so another program (or a
// newer copy of this one) can read the version of an executable file without
// running it. Compiled into each program with its version numbers.
#ifndef TAVRO_VERSION_MAJOR
#error "TAVRO_VERSION_MAJOR .. TAVRO_VERSION_REVISION must be defined"
#endif

#define TAVRO_NOTE_TEXT2(x) #x
#define TAVRO_NOTE_TEXT(x) TAVRO_NOTE_TEXT2(x)

// Owner "Tavro", type 1, description: major, minor, build, revision as four
// 16-bit numbers in the file's byte order.
asm(".pushsection .note.tavro.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 6\n"
    ".long 8\n"
    ".long 1\n"
    ".asciz \"Tavro\"\n"
    ".balign 4\n"
    ".short " TAVRO_NOTE_TEXT(TAVRO_VERSION_MAJOR) ", " TAVRO_NOTE_TEXT(TAVRO_VERSION_MINOR) ", " TAVRO_NOTE_TEXT(
        TAVRO_VERSION_BUILD) ", " TAVRO_NOTE_TEXT(TAVRO_VERSION_REVISION) "\n"
                                                                          ".balign 4\n"
                                                                          ".popsection\n");
