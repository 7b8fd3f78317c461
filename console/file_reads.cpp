// Reading number items and whole lines from input files, and raw bytes from binary files.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/files.h"
#include "console/float_chars.h"
#include "console/run_time_error.h"

namespace console {

namespace {

constexpr int kEndOfFile = -1;
// The longest string the programs can hold; a file with a longer line or item is none of theirs,
// and a huge one must not fill the memory before that shows.
constexpr std::size_t kLongestText = 32767;

void keepTaking(const std::string& text) {
    if (text.size() >= kLongestText) raiseError(ErrorNumber::pathFileAccessError);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of an item's text: an optional sign, digits with an optional point,
// an optional exponent (E or D, optional sign, digits). The text stops wherever it stops fitting;
// without a digit it is 0.
float numberFromItemText(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0.0f;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    std::string digits;
    long afterPoint = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (isDigit(text[at])) {
            digits += text[at];
            if (point) ++afterPoint;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return 0.0f;

    long exponent = 0;
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
        std::size_t e = at + 1;
        bool exponentNegative = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponentNegative = text[e++] == '-';
        // Far beyond any single either way; the cap only keeps the sum below from overflowing.
        for (; e < text.size() && isDigit(text[e]); ++e) exponent = std::min(exponent * 10 + (text[e] - '0'), 1000000L);
        if (exponentNegative) exponent = -exponent;
    }

    const long powerOfTen = exponent - afterPoint;
    const std::string scientific = digits + "e" + std::to_string(powerOfTen);
    float magnitude = 0.0f;
    if (readScientificSingle(scientific.data(), scientific.data() + scientific.size(), magnitude).outOfRange) {
        // Too large or too small: the place of the first significant digit tells which.
        const std::size_t lead = digits.find_first_not_of('0');
        const long digitsBeforePoint = static_cast<long>(digits.size() - lead) + powerOfTen;
        if (digitsBeforePoint > 0) raiseError(ErrorNumber::overflow);
        magnitude = 0.0f;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

FileTable::OpenFile& FileTable::sequentialReadFile(int number) {
    OpenFile& file = openedFile(number);
    if (file.mode == FileMode::binary) raiseError(ErrorNumber::badFileMode);
    if (file.mode == FileMode::output) raiseError(ErrorNumber::inputPastEndOfFile);
    return file;
}

int FileTable::peekByte(OpenFile& file) {
    if (file.bufferNext == file.bufferBytes) {
        ssize_t got = 0;
        do {
            got = read(file.handle, file.buffer.data(), kBufferBytes);
        } while (got < 0 && errno == EINTR);
        if (got < 0) raiseError(ErrorNumber::pathFileAccessError);
        file.bufferBytes = static_cast<std::size_t>(got);
        file.bufferNext = 0;
        if (got == 0) return kEndOfFile;
    }
    return static_cast<unsigned char>(file.buffer[file.bufferNext]);
}

void FileTable::takeByte(OpenFile& file) { ++file.bufferNext; }

void FileTable::takeLineEnd(OpenFile& file) {
    const int first = peekByte(file);
    if (first != '\r' && first != '\n') return;
    takeByte(file);
    if (first == '\r' && peekByte(file) == '\n') takeByte(file);
}

float FileTable::readNumberItem(int number) {
    return namingFile(nameOf(number), [&] {
        OpenFile& file = sequentialReadFile(number);
        while (peekByte(file) == ' ') takeByte(file);
        if (peekByte(file) == kEndOfFile) raiseError(ErrorNumber::inputPastEndOfFile);

        std::string text;
        for (int c = peekByte(file); c != kEndOfFile && c != ' ' && c != ',' && c != '\r' && c != '\n';
             c = peekByte(file)) {
            keepTaking(text);
            text += static_cast<char>(c);
            takeByte(file);
        }
        const float value = numberFromItemText(text);

        int next = peekByte(file);
        if (next == ',') {
            takeByte(file);
            return value;
        }
        while (next == ' ') {
            takeByte(file);
            next = peekByte(file);
        }
        if (next == ',') {
            takeByte(file);
        } else {
            takeLineEnd(file);
        }
        return value;
    });
}

std::string FileTable::readWholeLine(int number) {
    return namingFile(nameOf(number), [&] {
        OpenFile& file = sequentialReadFile(number);
        if (peekByte(file) == kEndOfFile) raiseError(ErrorNumber::inputPastEndOfFile);
        std::string line;
        for (int c = peekByte(file); c != kEndOfFile && c != '\r' && c != '\n'; c = peekByte(file)) {
            keepTaking(line);
            if (c != 0) line += static_cast<char>(c);
            takeByte(file);
        }
        takeLineEnd(file);
        return line;
    });
}

std::size_t FileTable::readAt(const OpenFile& file, std::int64_t position, std::uint8_t* target, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t part = pread(file.handle, target + got, n - got, static_cast<off_t>(position + static_cast<std::int64_t>(got)));
        if (part < 0 && errno == EINTR) continue;
        // A binary file that the system would only open for writing cannot be read.
        if (part < 0) raiseError(ErrorNumber::pathFileAccessError);
        if (part == 0) break;
        got += static_cast<std::size_t>(part);
    }
    return got;
}

// Small reads come out of one larger read; a target as large as the read-ahead is read straight.
std::size_t FileTable::readAhead(OpenFile& file, std::span<std::uint8_t> target) {
    std::size_t got = 0;
    while (got < target.size()) {
        const std::int64_t at = file.position + static_cast<std::int64_t>(got);
        const std::int64_t held = file.aheadStart + static_cast<std::int64_t>(file.aheadBytes);
        if (at >= file.aheadStart && at < held) {
            const std::size_t n = std::min(target.size() - got, static_cast<std::size_t>(held - at));
            std::memcpy(target.data() + got, file.ahead.get() + (at - file.aheadStart), n);
            got += n;
            continue;
        }
        // A read ahead that came short found the end of the file.
        if (file.aheadAtEnd && at >= held) break;
        const std::size_t wanted = target.size() - got;
        if (wanted >= kReadAheadBytes) return got + readAt(file, at, target.data() + got, wanted);
        // Filled by the read before anything looks at it.
        if (!file.ahead) file.ahead = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kReadAheadBytes]);
        file.aheadStart = at;
        file.aheadBytes = 0;
        file.aheadAtEnd = false;
        ssize_t part = 0;
        do {
            part = pread(file.handle, file.ahead.get(), kReadAheadBytes, static_cast<off_t>(at));
        } while (part < 0 && errno == EINTR);
        // The bytes beyond the target might be what fails: only those asked for count.
        if (part < 0) return got + readAt(file, at, target.data() + got, wanted);
        file.aheadBytes = static_cast<std::size_t>(part);
        file.aheadAtEnd = file.aheadBytes < kReadAheadBytes;
    }
    return got;
}

void FileTable::dropReadAhead(const FileIdentity& identity) {
    for (const std::unique_ptr<OpenFile>& slot : files_) {
        if (slot && slot->hasIdentity && slot->identity == identity) {
            slot->aheadBytes = 0;
            slot->aheadAtEnd = false;
        }
    }
}

std::size_t FileTable::readBytes(int number, std::span<std::uint8_t> target) {
    return namingFile(nameOf(number), [&] {
        OpenFile& file = openedFile(number);
        if (file.mode != FileMode::binary) raiseError(ErrorNumber::badFileMode);
        const std::size_t got = readAhead(file, target);
        std::fill(target.begin() + static_cast<std::ptrdiff_t>(got), target.end(), std::uint8_t{0});
        file.position += static_cast<std::int64_t>(target.size());
        return got;
    });
}

void FileTable::readBytes(int number, std::int16_t& target) {
    std::uint8_t bytes[2] = {};
    readBytes(number, std::span<std::uint8_t>(bytes));
    target = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void FileTable::readBytes(int number, std::uint8_t& target) { readBytes(number, std::span<std::uint8_t>(&target, 1)); }

void FileTable::readBytes(int number, std::string& target) {
    readBytes(number, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(target.data()), target.size()));
}

}  // namespace console
