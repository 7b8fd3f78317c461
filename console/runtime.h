// Everything a program of the project stands on, made once at its start.
#pragma once

#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/music.h"
#include "console/program_control.h"

namespace console {

struct Runtime {
    Runtime(machine::Machine& machine, std::string moduleName)
        : console(machine), music(machine), program(console, files, std::move(moduleName)) {
        program.setMusicStopper([this] { music.stop(); });
    }

    Console console;
    FileTable files;
    MusicPlayer music;
    ProgramControl program;
};

}  // namespace console
