// The qorgame executable: joins its arguments into the command-line text the
// program entry reads.
#include "cmn/app/shell/CommandLine.h"
#include "cmn/app/shell/WinMain.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    // Console output is read as it happens (by a terminal or a log reader),
    // not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string commandLine = JoinArguments(argc, argv);
    return WinMain(commandLine.c_str());
}
