// A program's runtime on a machine of its own, in a fresh folder that is the current directory:
// machine time passes at once, keys come at the times a test gives, and child programs are
// really waited for.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "console/runtime.h"
#include "host/in_process_session.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "tests/console/console_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_environment.h"

namespace programtest {

using consoletest::kSecondClocks;

// Sets environment variables for one test and puts the old values back after it.
using testsupport::ScopedEnvironment;

class ProgramTest : public testing::Test {
protected:
    static constexpr const char* kModuleName = "TRAP";

    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        enterFreshFolder("");
        environment.set("COMSPEC", std::nullopt);
        machine::biosSetMode(pc, 0x03);
    }
    void TearDown() override { std::filesystem::current_path(previousFolder); }

    // A fresh folder of the test's, its name with the suffix, becomes the current directory
    // (and folder).
    void enterFreshFolder(const std::string& suffix) {
        std::filesystem::current_path(previousFolder);
        folder = testsupport::freshTestFolder(suffix);
        std::filesystem::current_path(folder);
    }

    // The program starts on the machine as it stands at this call.
    console::Runtime& start() {
        runtime.emplace(machine, kModuleName);
        return *runtime;
    }

    void typeKeyAt(std::uint64_t atClocks, char character) {
        frontEnd.keys.push_back({atClocks, {static_cast<std::uint8_t>(character), 0}});
    }

    // The characters of a row of the text screen, trailing blanks dropped.
    std::string textRow(int row) const {
        std::string text;
        for (const machine::TextCell& cell : pc.bios.text[row - 1])
            text += cell.character == 0 ? ' ' : static_cast<char>(cell.character);
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
    ScopedEnvironment environment;
    host::HeadlessSession session;
    machine::MachineState& pc = session.pc();
    host::InProcessFrontEnd& frontEnd = session.frontEnd();
    machine::Machine& machine = session.machine();
    std::optional<console::Runtime> runtime;
};

}  // namespace programtest
