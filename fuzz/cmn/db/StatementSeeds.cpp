// Writes the seed corpus of the statement fuzzer: one statement of every
// form of the language, as the game writes them, over the fuzzers' league.
#include "DbFuzzLeague.h"

#include <cstdio>
#include <string>

// The command line must be exactly "<program> <folder>". Returns 2 for any other command line, 1
// as soon as one seed cannot be written, and 0 once every statement is saved.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Each entry becomes one seed file, byte for byte. The % forms are written as they stand,
    // since nothing here formats them.
    const char* statements[] = {
        "select 'EMAN' into %s and 'LAOG' into %d2 from 'YALP' where 'XDNI' = %d4",
        "select 'YALP'.'EMAN' into %s from 'TSOR' inner join 'YALP' on 'YALP'.'XDNI' = 'TSOR'.'YALP' where "
        "'TSOR'.'MAET' = %u1 and 'YALP'.'LAOG' > 10 or 'YALP'.'EMAN' = [Kurri]",
        "select 'MAET'.'EMAN' into %s from 'YALP' left outer join 'TSOR' on 'TSOR'.'YALP' = 'YALP'.'XDNI' left outer "
        "join 'MAET' on 'MAET'.'XDNI' = 'TSOR'.'MAET' where %r4 = %d4",
        "select count(*) into %d2 and sum('LAOG') into %d4 and min('LAOG') into %d4 and max('ETAR') into %f4 from 'YALP'",
        "select into 'RATS' * from 'YALP' where 'LAOG' >= %d1 order by 'LAOG' desc and 'EMAN' %S",
        "insert into 'YALP' set 'XDNI' = %u2 and 'EMAN' = %s and 'LAOG' = -7 and 'ECAF' = %b",
        "insert into 'MAET' set 'XDNI' = 0x1A and 'ETAR' = 2.5f",
        "insert into 'TSOR' * select * from 'TSOR' where 'YALP' < 13",
        "insert into 'TSOR' 'MAET' and 'YALP' select * from 'YALP' where 'XDNI' != %d4",
        "update 'YALP' set 'LAOG' = %d2 and 'EMAN' = %s where ('XDNI' = %d4 or 'XDNI' = %d4) and 'LAOG' <= %d4",
        "delete from 'YALP' inner join 'TSOR' on 'TSOR'.'YALP' = 'YALP'.'XDNI' where 'TSOR'.'MAET' == %d4",
        "declare %c cursor for select * from 'YALP' where 'LAOG' > %f8 order by 'EMAN'",
        "declare %c fastcursor for select 'EMAN' into %s from 'MAET'",
        "declare %c cursor for select into %r4.'RATS' 'EMAN' from 'YALP' order by 'XDNI' asc",
        "create %i unique index on 'MAET' where 'XDNI' < %d4 order by 'EMAN' desc",
        "fetch from %c 'EMAN' into %s and 'XDNI' into %u4",
        "use %r4 select 'EMAN' into %s from 'MAET'",
    };
    // Numbers the file names. The post-increment below gives the first statement statement0.txt
    // and the seventeenth, the last, statement16.txt.
    int written = 0;
    for (const char* statement : statements) {
        const std::string name = "statement" + std::to_string(written++) + ".txt";
        // The size comes from strlen, so the terminating NUL is not written. The first failure
        // stops the loop, and the files already written stay.
        if (!DbFuzz::WriteSeed(argv[1], name, statement, std::strlen(statement))) return 1;
    }
    return 0;
}
