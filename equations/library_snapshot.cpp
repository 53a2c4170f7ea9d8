// The start of every equation edit: the lock on files/, both user library
// files read whole with every call checked, and the check that they are
// what the table was loaded from. Messages through the prompt line.
#include "equations/library_snapshot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/library_record.h"
#include "shell/records/setup_state.h"

void (*before_library_file_step)(int step) = nullptr;
int (*library_file_fault)(int step) = nullptr;

namespace {

const char *const USERDEF = "files/userdef";
const char *const POSTFIX = "files/postfix";
const char *const LOCK = "files/lock";
// Far above 100 records and their rows; a larger file is not a library.
constexpr size_t LIBRARY_FILE_LIMIT = 1 << 20;

// The library edit under way.
struct LibraryEdit {
    int file_steps = 0;  // its file operations
    int lock_fd = -1;    // files/lock while it holds it
};
LibraryEdit edit;

// The bytes of path in out: 1, or 0 when it cannot be read whole (a read or
// close failing, not a regular file, too large). A missing file is empty.
int read_whole(const char *path, std::string &out)
{
    out.clear();
    int fd = -1;
    if (const int fault = library_file_step())
        errno = fault;
    else
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st;
    int fine = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    static char chunk[1 << 16];
    while (fine) {
        ssize_t got = -1;
        if (const int fault = library_file_step())
            errno = fault;
        else
            got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        fine = got > 0 && out.size() + size_t(got) <= LIBRARY_FILE_LIMIT;
        if (fine)
            out.append(chunk, size_t(got));
    }
    const int fault = library_file_step();
    const int closed = close(fd) == 0 && !fault;
    return fine && closed;
}

// The records of text, in order: 1, or 0 when one is damaged.
int parse_records(const std::string &text, std::vector<EquationRecord> &records)
{
    records.clear();
    if (text.empty())
        return 1;
    std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (!in)
        return 0;
    EquationRecord record;
    const char *fault = nullptr;
    RecordRead got;
    while ((got = read_library_record(in, record, &fault)) == RECORD_READ)
        records.push_back(record);
    std::fclose(in);
    return got == RECORD_NONE;
}

std::vector<std::string> split_words(const std::string &text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace((unsigned char)text[i]))
            i++;
        const size_t start = i;
        while (i < text.size() && !std::isspace((unsigned char)text[i]))
            i++;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// What the table holds of a record and the editor could not have changed
// since: the parameter values live in memory (the Parameter dialog, Restore)
// and the file holds every value with six decimals only.
int same_record(const EquationRecord &a, const EquationRecord &b)
{
    if (std::strcmp(a.name, b.name) || a.kind != b.kind || a.dimension != b.dimension ||
        std::strcmp(a.text_file, b.text_file) || a.constant_count != b.constant_count)
        return 0;
    for (int i = 0; i <= MAX_PARAMETERS; i++) {
        if (a.parameters[i].letter != b.parameters[i].letter)
            return 0;
        if (!a.parameters[i].letter)
            break;
    }
    return 1;
}

int userdef_matches(const std::vector<EquationRecord> &records, int last)
{
    if ((int)records.size() != last - FIXED_EQUATIONS + 1)
        return 0;
    for (int k = FIXED_EQUATIONS; k <= last; k++)
        if (!same_record(records[k - FIXED_EQUATIONS], equation_table[k]))
            return 0;
    return 1;
}

// The rows the records own are all there (more, left by an add cut short,
// are dropped by the next edit).
int postfix_matches(const std::vector<std::string> &rows, int last)
{
    size_t owned = 0;
    for (int k = FIXED_EQUATIONS; k <= last; k++)
        owned += size_t(equation_table[k].dimension);
    for (size_t i = 0; i < owned && i < rows.size(); i++)
        if (rows[i].size() > POSTFIX_LENGTH)
            return 0;
    return rows.size() >= owned;
}

}  // namespace

void start_library_file_steps()
{
    edit.file_steps = 0;
}

int library_file_step()
{
    ++edit.file_steps;
    if (before_library_file_step)
        before_library_file_step(edit.file_steps);
    return library_file_fault ? library_file_fault(edit.file_steps) : 0;
}

int take_edit_lock()
{
    int fd = -1;
    if (const int fault = library_file_step())
        errno = fault;
    else
        fd = open(LOCK, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        show_message_f("Cannot write %s!", LOCK);
        return 0;
    }
    // A file system without locks leaves only the check of the old files.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        show_message("Another program is changing the equations!");
        return 0;
    }
    edit.lock_fd = fd;
    return 1;
}

int take_start_up_lock()
{
    const int fd = open(LOCK, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return 1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(fd);
        return 0;
    }
    edit.lock_fd = fd;
    return 1;
}

void release_edit_lock()
{
    if (edit.lock_fd >= 0)
        close(edit.lock_fd);  // which releases the lock
    edit.lock_fd = -1;
}

int read_library_snapshot(int last, LibrarySnapshot &snapshot)
{
    std::string postfix;
    if (!read_whole(USERDEF, snapshot.userdef)) {
        show_message_f("Cannot read %s!", USERDEF);
        return 0;
    }
    if (!read_whole(POSTFIX, postfix)) {
        show_message_f("Cannot read %s!", POSTFIX);
        return 0;
    }
    if (!parse_records(snapshot.userdef, snapshot.records)) {
        show_message_f("%s is damaged!", USERDEF);
        return 0;
    }
    if (!userdef_matches(snapshot.records, last)) {
        show_message_f("%s changed since it was loaded", USERDEF);
        return 0;
    }
    snapshot.postfix = split_words(postfix);
    if (!postfix_matches(snapshot.postfix, last)) {
        show_message_f("%s changed since it was loaded", POSTFIX);
        return 0;
    }
    return 1;
}

void sync_library_folder()
{
    library_file_step();
    // The renames are done either way; a folder that cannot be synced (a
    // file system without it) leaves nothing to mend.
    const int fd = open("files", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}
