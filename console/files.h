// The program's text record files: numbered open files, text lines, raw byte reads, deletion.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/run_time_error.h"

namespace console {

enum class FileMode { input, output, binary };

// One table per program. Every failure is raised as a RunTimeError with the file error numbers
// and the name of the file as the program gave it (a file number's name from its open).
//
// An output file is written into a scratch file beside it and only takes the old file's place at
// its close (flushed to disk first), so until then the old file stays whole whatever happens to
// the program or the disk.
class FileTable {
public:
    static constexpr int kLowestNumber = 1;
    static constexpr int kHighestNumber = 255;
    static constexpr std::size_t kBufferBytes = 512;
    // A picture's header and its first chunk of image data come with one read.
    static constexpr std::size_t kReadAheadBytes = 16384;

    FileTable() = default;
    // Output files still open are abandoned: their old content stays.
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    void openFile(std::string_view name, int number, FileMode mode);
    // A binary open that creates nothing: what an input open, a close and a binary open give
    // together, with the errors of the input open. For reading alone: its one user, the picture
    // decoder, never writes, so the reads give what they would give under a read and write open,
    // and the system's open and close of a file open for writing cost it more.
    void openExistingBinary(std::string_view name, int number);
    // Closing a number that is not open is no error. Each number is closed even when another
    // fails; the first failure is raised afterwards.
    void closeFile(int number);
    void closeFile(std::initializer_list<int> numbers);
    // For the reset and the end of the program: closes every file and raises nothing (an output
    // file that cannot be written out leaves its old content).
    void closeAll();
    // The smallest number from 1 on that is not in use (256 when all are).
    int freeFileNumber() const;

    // A number line: the number text, one blank, CR LF.
    void writeNumberLine(int number, float value);
    // A string line: the characters as they are, CR LF.
    void writeStringLine(int number, std::string_view text);

    float readNumberItem(int number);
    std::string readWholeLine(int number);

    // Binary files: fills the target from the position and moves the position past it; whatever
    // lies past the end of the file reads as zero bytes. Returns the number of bytes that came
    // from the file.
    std::size_t readBytes(int number, std::span<std::uint8_t> target);
    void readBytes(int number, std::int16_t& target);  // low byte first
    void readBytes(int number, std::uint8_t& target);
    void readBytes(int number, std::string& target);   // as many bytes as the string is long

    // The name may hold ? and * in its last component.
    void deleteFile(std::string_view name);

    // Scratch files of output files in progress have names that start so; no program opens them.
    static bool isScratchFileName(std::string_view name);

private:
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static FileIdentity identityOf(const struct stat& info);

    struct OpenFile {
        std::string name;  // as the program gave it; an error about the file names it so
        FileMode mode = FileMode::input;
        int handle = -1;
        FileIdentity identity;  // the file read, or the old file an output file replaces
        bool hasIdentity = false;
        // Input and output: bytes held in the buffer and, for input, the next one to take.
        std::array<char, kBufferBytes> buffer{};
        std::size_t bufferBytes = 0;
        std::size_t bufferNext = 0;
        // Binary: the byte position in the file, and the bytes read ahead of it from aheadStart
        // on, and whether the file ended there. A write to the file under any number drops them;
        // while it is open the table refuses output opens and deletes of it, so what is held is
        // what a read would give.
        std::int64_t position = 0;
        std::unique_ptr<std::uint8_t[]> ahead;
        std::int64_t aheadStart = 0;
        std::size_t aheadBytes = 0;
        bool aheadAtEnd = false;  // the file ended within the read-ahead
        // Output: where the content goes at the close.
        std::string targetPath;
        std::string scratchPath;
        std::string folderPath;
        FileIdentity folder;
        std::string targetName;
        std::optional<ErrorNumber> writeError;  // once a write has failed, the file is never put in place
    };

    OpenFile& openedFile(int number);
    // Empty when the number is not open.
    std::string_view nameOf(int number) const;
    void checkNewFileNumber(int number) const;
    bool openExactName(OpenFile& file, const std::string& name, int access);  // O_RDONLY or O_RDWR
    void openInput(OpenFile& file, const std::string& path);
    void openOutput(OpenFile& file, const std::string& name);
    void openBinary(OpenFile& file, const std::string& path);
    // The handle and the identity of the file it has open, from the status its open checked.
    static void keepHandle(OpenFile& file, int handle, const struct stat& info);
    bool isOpenElsewhere(const FileIdentity& identity) const;
    bool isPendingOutput(const FileIdentity& folder, std::string_view name) const;
    void closeOpenFile(std::unique_ptr<OpenFile>& slot);

    // Binary reads: from the file at the position, into the target; the bytes got (0 at the end).
    static std::size_t readAt(const OpenFile& file, std::int64_t position, std::uint8_t* target, std::size_t n);
    static std::size_t readAhead(OpenFile& file, std::span<std::uint8_t> target);

    // Sequential reads.
    int peekByte(OpenFile& file);
    void takeByte(OpenFile& file);
    // A carriage return with the line feed after it, or a line feed alone; nothing else.
    void takeLineEnd(OpenFile& file);
    OpenFile& sequentialReadFile(int number);

    // Writes.
    void appendLine(int number, std::string_view text);
    void dropReadAhead(const FileIdentity& identity);
    void flushBuffer(OpenFile& file);
    void putInPlace(OpenFile& file);
    static void abandon(OpenFile& file);

    std::array<std::unique_ptr<OpenFile>, kHighestNumber + 1> files_{};
    std::uint64_t scratchCounter_ = 0;
};

}  // namespace console
