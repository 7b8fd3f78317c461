// The image file loader.
#include "console/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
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
    namingFile(fileName, [&] {
        const std::span<std::uint8_t> target = storage.from(elementIndex);
        storage.noteLoadedFile(elementIndex, fileName);

        const int handle = openRegularFile(resolveFileName(fileName), O_RDONLY);
        if (handle < 0) raiseError(errno == ENOENT ? ErrorNumber::fileNotFound : fileErrorNumber(errno));
        std::unique_ptr<std::FILE, CloseFile> file(fdopen(handle, "rb"));
        if (!file) {
            close(handle);
            raiseError(fileErrorNumber(errno));
        }

        std::uint8_t header[kHeaderBytes];
        if (std::fread(header, 1, kHeaderBytes, file.get()) < kHeaderBytes) {
            file.reset();
            raiseError(ErrorNumber::badFileMode);
        }
        const std::size_t declaredBytes = header[5] | header[6] << 8;
        const std::size_t fitting = std::min(declaredBytes, target.size());
        const std::size_t copied = std::fread(target.data(), 1, fitting, file.get());
        file.reset();
        if (copied < fitting) raiseError(ErrorNumber::badFileMode);
        if (fitting < declaredBytes) raiseError(ErrorNumber::illegalFunctionCall);
    });
}

}  // namespace console
