/*
 * Gives tests a scratch folder, a way to run a program and collect what it printed, whole-file
 * reads and writes, and probes of the system. TempDir underlies much of this: both forms of the
 * runner keep the child's streams in files there and read them back once the child has ended, and
 * the probes make their trial files in one. The Windows half builds a command line and an
 * environment block by hand, while the POSIX half hands arrays of pointers to posix_spawn.
 */
#include "support/test_support.h"

#include "common/path_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
extern char** environ;
#endif

namespace agi::test {
namespace fs = std::filesystem;

// create_directory returns false without an error when the folder is already there, so a taken
// name only costs one of the 100 tries and no earlier folder is shared.
TempDir::TempDir() {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "respack-test-";
        for (int i = 0; i < 12; ++i) {
            name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        }
        std::error_code error;
        if (fs::create_directory(base / name, error)) {
            path_ = base / name;
            fs::permissions(path_, fs::perms::owner_all, error);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// The error_code form keeps a failed removal from throwing out of a destructor; what cannot be
// deleted stays behind.
TempDir::~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
}

namespace {

// A file that cannot be opened reads as empty text, unlike read_bytes, which throws. Binary mode
// keeps each CR LF for text_mode_read to handle.
std::string read_text_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef _WIN32

// UTF-8 text in the system's wide characters.
std::wstring widen(const std::string& text) {
    return path_from_text(text).native();
}

// One argument as the C runtime's command-line parser splits it back out.
std::wstring quoted(const std::wstring& arg) {
    // An empty argument needs quotes too, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            // Backslashes are held back until the next character shows whether they stand before a
            // quote: a\"b becomes "a\\\"b", while the one in a\b c stays single.
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        text += c;
        backslashes = 0;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// Owns one Windows handle and closes it at the end of the scope. Null and INVALID_HANDLE_VALUE
// both count as nothing to close; copying is barred because two owners would close the same handle
// twice.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A file handle the started program inherits.
HANDLE inheritable_file(const fs::path& path, bool write) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Sharing matters after the run: run_windows_program reads the output files while its own
    // write handles are still open, which FILE_SHARE_READ permits.
    HANDLE handle = CreateFileW(
        path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        &attributes, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return handle;
}

// Starts the program on files in a TempDir, waits up to wait_milliseconds and reads the files
// back. The handles sit in an inner scope, so they are closed before streams removes the folder;
// Windows would otherwise refuse to delete the open files.
ProgramResult run_windows_program(const fs::path& program, const std::vector<std::string>& args,
                                  const RunOptions& options, DWORD wait_milliseconds) {
    // Standard streams go through files, so no pipe can fill up and block either side.
    TempDir streams;
    const fs::path input_file = streams / "stdin";
    const fs::path output_file = streams / "stdout";
    const fs::path error_file = streams / "stderr";
    write_text(input_file, options.input);

    std::wstring command_line = windows_command_line(program, args);

    // The environment block: every variable of this process, then the extra ones.
    std::wstring environment;
    wchar_t* own = GetEnvironmentStringsW();
    // The block is a run of null-ended strings closed by an empty one, as in A=1\0B=2\0\0; the + 1
    // copies each terminator, and the null added last ends the block.
    for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        environment.append(entry, std::wcslen(entry) + 1);
    }
    FreeEnvironmentStringsW(own);
    for (const std::string& entry : options.extra_environment) {
        environment += widen(entry);
        environment += L'\0';
    }
    environment += L'\0';

    {
        // A handle left invalid is a closed stream to the C runtime of the program.
        Handle input(options.close_input ? INVALID_HANDLE_VALUE
                                         : inheritable_file(input_file, false));
        Handle output(inheritable_file(output_file, true));
        Handle errors(inheritable_file(error_file, true));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.get();
        startup.hStdOutput = output.get();
        startup.hStdError = errors.get();
        PROCESS_INFORMATION process{};
        // wine under load now and then fails to start a process that starts the next time.
        bool started = false;
        DWORD start_error = 0;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            if (attempt > 0) {
                // The pauses are 200, 400, 600 and 800 ms, two seconds in all before giving up.
                Sleep(200 * attempt);
            }
            // CreateProcessW may write into the command line, so it gets the string's own buffer.
            // TRUE lets the child inherit the stream handles, and the flag says that the
            // environment is in wide characters.
            started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                     CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                                     &startup, &process);
            start_error = started ? 0 : GetLastError();
        }
        if (!started) {
            throw std::runtime_error("cannot start " + program.string() + " (error " +
                                     std::to_string(start_error) + ")");
        }
        Handle process_handle(process.hProcess);
        Handle thread_handle(process.hThread);
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, wait_milliseconds) == WAIT_TIMEOUT) {
            // TerminateProcess only asks for the end, so the second wait is needed before the exit
            // code and the files are final.
            TerminateProcess(process.hProcess, 124);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &code);
        ProgramResult result;
        // An exit code in the range of NTSTATUS errors means the program ended by an exception.
        result.exit_status = code >= 0xC0000000u ? -1 : static_cast<int>(code);
        result.output_bytes = read_text_file(output_file);
        result.output = text_mode_read(result.output_bytes);
        result.errors = text_mode_read(read_text_file(error_file));
        return result;
    }
}

#endif

}  // namespace

#ifdef _WIN32

std::wstring windows_command_line(const fs::path& program, const std::vector<std::string>& args) {
    std::wstring command_line = quoted(program.wstring());
    for (const std::string& arg : args) {
        command_line += L" " + quoted(widen(arg));
    }
    return command_line;
}

// Only a CR directly before an LF is dropped: a, CR, CR, LF, b, CR becomes a, CR, LF, b, CR.
std::string text_mode_read(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
}

ProgramResult run_program(const fs::path& program, const std::vector<std::string>& args,
                          const RunOptions& options) {
    return run_windows_program(program, args, options, INFINITE);
}

ProgramResult run_program_with_time_limit(int seconds, const fs::path& program,
                                          const std::vector<std::string>& args,
                                          const RunOptions& options) {
    // The product must fit a DWORD below INFINITE, so seconds may run from 0 to 4,294,967.
    return run_windows_program(program, args, options, static_cast<DWORD>(seconds) * 1000);
}

#else

// Starts the program with posix_spawn, which takes the path as given and does not search PATH,
// then waits without a limit.
ProgramResult run_program(const fs::path& program, const std::vector<std::string>& args,
                          const RunOptions& options) {
    // Standard streams go through files, so no pipe can fill up and block either side.
    TempDir streams;
    const fs::path input_file = streams / "stdin";
    const fs::path output_file = streams / "stdout";
    const fs::path error_file = streams / "stderr";
    write_text(input_file, options.input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.close_input) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<std::string> argv_text{program.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // The pointers are taken only once argv_text is complete: growing it could move the strings
    // and leave them dangling. The array must end with a null pointer, as must envp below.
    std::vector<char*> argv;
    for (std::string& arg : argv_text) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> env_text;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env_text.emplace_back(*entry);
    }
    env_text.insert(env_text.end(), options.extra_environment.begin(),
                    options.extra_environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env_text) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawn_error =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    int wait_status = 0;
    // A signal can interrupt waitpid before the child ends; asking again makes sure that
    // wait_status is filled in and the output files are complete.
    while (waitpid(pid, &wait_status, 0) < 0) {
    }

    ProgramResult result;
    result.exit_status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.output = read_text_file(output_file);
    result.output_bytes = result.output;
    result.errors = read_text_file(error_file);
    return result;
}

#endif

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open as well, since writing to an unopened stream sets its failure state.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void write_text(const fs::path& path, const std::string& text) {
    write_bytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::map<std::string, Bytes> snapshot_folder(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // This test follows links, so a link to a file is listed with the bytes of its target;
        // folders, even empty ones, leave no entry.
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] = read_bytes(entry.path());
        }
    }
    return files;
}

std::string with_text_line_ends(const std::string& text) {
    std::string written;
    for (const char c : text) {
        if (c == '\n') {
            written += kTextLineEnd;
        } else {
            written += c;
        }
    }
    return written;
}

bool file_system_ignores_case() {
    // Tried once and kept for the rest of the run: a file is made as "case" and looked up as
    // "CASE".
    static const bool ignores = [] {
        TempDir dir;
        write_text(dir / "case", "");
        std::error_code error;
        return fs::exists(dir / "CASE", error);
    }();
    return ignores;
}

bool can_make_symlinks() {
    static const bool can = [] {
        TempDir dir;
        write_text(dir / "target", "");
        std::error_code error;
        fs::create_symlink(dir / "target", dir / "link", error);
        return !error;
    }();
    return can;
}

// Give target as an absolute path: a symbolic link resolves a relative one from the link's own
// folder, a copy from the current folder. Either call throws if the name link is taken.
void link_or_copy(const fs::path& target, const fs::path& link) {
    if (can_make_symlinks()) {
        fs::create_symlink(target, link);
    } else {
        fs::copy_file(target, link);
    }
}

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<fs::path> games_dir() {
    const char* from_environment = std::getenv("AGI_GAMES_DIR");
    fs::path dir =
        from_environment != nullptr ? fs::path(from_environment) : fs::path(AGI_GAMES_DIR_DEFAULT);
    // The error_code form turns an absent folder into an empty result instead of an exception.
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return std::nullopt;
    }
    return dir;
}

std::vector<std::string> game_names() {
    std::vector<std::string> names;
    std::optional<fs::path> dir = games_dir();
    if (!dir) {
        return names;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(*dir)) {
        if (fs::is_directory(entry.path() / "game") && fs::is_directory(entry.path() / "res")) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory order is unspecified, so sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace agi::test
