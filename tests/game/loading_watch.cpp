#include "tests/game/loading_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "tests/game/game_folder.h"
#include "tests/game/screen.h"

namespace gametest {

namespace {

constexpr std::uint8_t kBiosTextMode = 0x03;
constexpr int kLookedAt = 13;  // "...Loading..."

LoadingWatch::Look lookAt(const machine::MachineState& pc) {
    LoadingWatch::Look look;
    look.textMode = pc.bios.videoMode == kBiosTextMode;
    look.restBlank = true;
    if (look.textMode) {
        for (int column = 0; column < kLookedAt; ++column)
            look.row25 += static_cast<char>(pc.bios.text[machine::kTextRows - 1][column].character);
        for (int row = 0; row < machine::kTextRows - 1; ++row)
            for (const machine::TextCell& cell : pc.bios.text[row])
                look.restBlank = look.restBlank && (cell.character == ' ' || cell.character == 0);
        return look;
    }
    const Screen screen = Screen::fromMachine(pc);
    look.row25 = screen.text(25, 1, kLookedAt);
    look.row25Colour = screen.textColour(25, 1);
    look.restBlank = screen.boxIs(0, 0, kScreenWidth - 1, 24 * 14 - 1, 0);
    return look;
}

}  // namespace

LoadingWatch::LoadingWatch(const std::filesystem::path& folder, const std::string& imageFile)
    : pipe_(folder / imageFile), bytes_(readFile(folder / imageFile)) {
    std::filesystem::remove(pipe_);
    if (mkfifo(pipe_.c_str(), 0644) != 0) throw std::runtime_error("cannot make the pipe " + pipe_.string());
}

LoadingWatch::~LoadingWatch() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void LoadingWatch::start(const machine::MachineState& pc) {
    std::signal(SIGPIPE, SIG_IGN);  // a game that stops reading must not end the test
    thread_ = std::thread([this, &pc] { serve(pc); });
}

std::vector<LoadingWatch::Look> LoadingWatch::looks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return looks_;
}

// A writer's open that does not wait succeeds only while the game is opening the pipe to read,
// blocked until a writer comes: the one moment when the game touches nothing of the machine.
void LoadingWatch::serve(const machine::MachineState& pc) {
    while (!stop_) {
        const int fd = open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENXIO) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            looks_.push_back(lookAt(pc));
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t written = 0; written < bytes_.size();) {
            const ssize_t n = write(fd, bytes_.data() + written, bytes_.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        // The game reads what the header says and closes; only then may the next look begin.
        pollfd gone{fd, 0, 0};
        while (!stop_ && poll(&gone, 1, 10) == 0) {
        }
        close(fd);
    }
}

}  // namespace gametest
