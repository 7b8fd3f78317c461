// The image file loader.
#include "console/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "console/file_names.h"
#include "console/files_system.h"
#include "console/run_time_error.h"

namespace console {

namespace {

constexpr std::size_t kHeaderBytes = 7;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void loadImageFile(std::string_view fileName, BlockStorage& storage, int elementIndex) {
    // Its own refusals are raised with the name after the wrapper that names the errors of what
    // it calls: a caller that meets them often would pay twice for each if they were caught and
    // raised again.
    const std::optional<ErrorNumber> refusal = namingFile(fileName, [&]() -> std::optional<ErrorNumber> {
        const std::span<std::uint8_t> target = storage.from(elementIndex);
        storage.noteLoadedFile(elementIndex, fileName);

        const int handle = openRegularFile(resolveFileName(fileName), O_RDONLY);
        if (handle < 0) return errno == ENOENT ? ErrorNumber::fileNotFound : fileErrorNumber(errno);
        std::unique_ptr<std::FILE, CloseFile> file(fdopen(handle, "rb"));
        if (!file) {
            close(handle);
            return fileErrorNumber(errno);
        }

        std::uint8_t header[kHeaderBytes];
        if (std::fread(header, 1, kHeaderBytes, file.get()) < kHeaderBytes) return ErrorNumber::badFileMode;
        const std::size_t declaredBytes = header[5] | header[6] << 8;
        const std::size_t fitting = std::min(declaredBytes, target.size());
        const std::size_t copied = std::fread(target.data(), 1, fitting, file.get());
        if (copied < fitting) return ErrorNumber::badFileMode;
        if (fitting < declaredBytes) return ErrorNumber::illegalFunctionCall;
        return std::nullopt;
    });
    if (refusal) raiseError(*refusal, fileName);
}

}  // namespace console
