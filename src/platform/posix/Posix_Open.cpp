// Open files with a position, on stdio streams so that byte-wise reads and
// writes of the game's binary files stay cheap.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Platform_Files.h"

namespace qr::files {

namespace {

// Gives each open file a position over a stdio stream. Open maps the path, opens a descriptor with
// flags chosen by mode, rejects folders and hands the stream to the object, which owns it until
// Close or destruction. Switch runs before each transfer, Seek resets what it remembers, and after
// Close every call but Close itself reports failure.
class PosixOpenFile final : public OpenFile {
public:
    explicit PosixOpenFile(FILE* f) : m_file(f) {}
    ~PosixOpenFile() override { Close(); }

    int64_t Read(void* out, int64_t n) override {
        if (!m_file || n < 0 || !Switch(LAST_READ)) return -1;
        size_t got = fread(out, 1, size_t(n), m_file);
        // A short count is no error: the end of the file gives 0, and -1 means a failure that
        // delivered nothing.
        return got == 0 && ferror(m_file) ? -1 : int64_t(got);
    }
    bool Write(const void* data, int64_t n) override {
        if (!m_file || n < 0 || !Switch(LAST_WRITE)) return false;
        return fwrite(data, 1, size_t(n), m_file) == size_t(n);
    }
    bool Seek(int64_t position) override {
        // A seek is itself the repositioning that Switch would do, so either direction may follow.
        m_last = LAST_NONE;
        return m_file && position >= 0 && fseeko(m_file, off_t(position), SEEK_SET) == 0;
    }
    int64_t Position() override { return m_file ? int64_t(ftello(m_file)) : -1; }
    int64_t Size() override {
        struct stat st;
        // Bytes still in the stream's buffer would be missing from st_size.
        if (!m_file || fflush(m_file) != 0 || fstat(fileno(m_file), &st) != 0) return -1;
        return int64_t(st.st_size);
    }
    bool Truncate() override {
        if (!m_file || fflush(m_file) != 0 || ftruncate(fileno(m_file), 0) != 0) return false;
        // ftruncate leaves the position alone; without the seek the next write could start past
        // the new end and leave a gap.
        return Seek(0);
    }
    bool Close() override {
        if (!m_file) return true;
        bool ok = fclose(m_file) == 0;
        // The stream is gone even when fclose fails, so the destructor must not close it again.
        m_file = nullptr;
        return ok;
    }

private:
    enum ELast { LAST_NONE, LAST_READ, LAST_WRITE };

    // A stream that switches between reading and writing must reposition first.
    bool Switch(ELast next) {
        if (m_last != LAST_NONE && m_last != next && fseeko(m_file, 0, SEEK_CUR) != 0) return false;
        m_last = next;
        return true;
    }

    FILE* m_file;
    ELast m_last = LAST_NONE;
};

int OpenFlags(EOpenMode mode) {
    switch (mode) {
        case OPEN_READ:
            return O_RDONLY;
        case OPEN_WRITE:
            return O_WRONLY | O_CREAT;
        case OPEN_READWRITE:
            return O_RDWR | O_CREAT;
        case OPEN_REWRITE:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case OPEN_APPEND:
            return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// fdopen never truncates, so "wb" keeps the contents for OPEN_WRITE; only O_TRUNC in OpenFlags
// empties a file.
const char* StreamMode(EOpenMode mode) {
    switch (mode) {
        case OPEN_READ:
            return "rb";
        case OPEN_WRITE:
        case OPEN_REWRITE:
            return "wb";
        case OPEN_READWRITE:
            return "r+b";
        case OPEN_APPEND:
            return "ab";
    }
    return "rb";
}

}  // namespace

std::unique_ptr<OpenFile> Open(std::string_view path, EOpenMode mode) {
    // A reader sees the shipped file; a writer changes its own copy of it.
    std::string host = mode == OPEN_READ ? MapPath(path) : MapWritePath(path, mode != OPEN_REWRITE);
    int fd = open(host.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    // A folder can be opened for reading, so it is turned away here.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, StreamMode(mode));
    if (!f) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<PosixOpenFile>(f);
}

}  // namespace qr::files
