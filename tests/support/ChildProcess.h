// Runs the calling test program again as a child process with a filter of its own tests and extra
// environment variables, and hands back its exit code and output. Tests use it for what only a fresh
// process shows: the order of the exit list, or a time zone chosen by the TZ variable.
#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kavu {
namespace testing {

struct ChildResult {
    bool started = false;
    DWORD startError = 0;
    DWORD exitCode = 0;
    std::string output;
};

inline bool isRunningOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The value of an environment variable of this process, empty when it is not set.
inline std::wstring environmentValue(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// The Unix name of a Windows path under Wine; empty elsewhere or when it has none.
inline std::wstring unixFileNameOf(const std::wstring& path) {
    using ToUnixName = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnixName>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::wstring();
    char* unixPath = toUnix(path.c_str());
    if (!unixPath)
        return std::wstring();
    std::wstring name;
    for (const char* c = unixPath; *c; ++c)
        name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    HeapFree(GetProcessHeap(), 0, unixPath);
    return name;
}

// Ends this process with exit code 9 once the delay has passed, from a thread of its own, so that a
// child is killed at a chosen moment of what it does meanwhile.
inline void killThisProcessAfter(int delayUs) {
    std::thread killer([delayUs] {
        LARGE_INTEGER frequency, start, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        do
            QueryPerformanceCounter(&now);
        while ((now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart < delayUs);
        TerminateProcess(GetCurrentProcess(), 9);
    });
    killer.detach();
}

namespace childDetail {

inline std::string readAll(HANDLE file) {
    std::string text;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

inline std::wstring quote(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Wine reads the time zone from the Unix environment of a process, which a Windows child inherits
// from its parent's; a Unix "env" in between hands the variables on. Empty when that is not possible.
inline std::wstring unixCommandPrefix(const std::vector<std::pair<std::wstring, std::wstring>>& environment,
                                      const std::wstring& program) {
    const std::wstring unixProgram = unixFileNameOf(program);
    if (unixProgram.empty())
        return std::wstring();
    std::wstring command = L"\\\\?\\unix\\usr\\bin\\env";
    for (const auto& variable : environment)
        command += L" " + quote(variable.first + L"=" + variable.second);
    return command + L" wine " + quote(unixProgram);
}

}  // namespace childDetail

// Runs the command line in the working folder and waits for it up to timeout milliseconds; the
// output is what it wrote to standard output and error. application may be null.
inline ChildResult runCommand(const wchar_t* application, const std::wstring& command, const std::wstring& folder,
                              DWORD timeout = INFINITE) {
    ChildResult result;
    wchar_t outputPath[MAX_PATH] = {};
    GetTempFileNameW(folder.c_str(), L"kct", 0, outputPath);
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return result;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> commandLine(command.begin(), command.end());
    commandLine.push_back(0);
    result.started = CreateProcessW(application, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                    &startup, &process);
    if (!result.started)
        result.startError = GetLastError();
    if (result.started) {
        WaitForSingleObject(process.hProcess, timeout);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    result.output = childDetail::readAll(output);
    CloseHandle(output);
    DeleteFileW(outputPath);
    return result;
}

// Runs the program at path without arguments in the working folder.
inline ChildResult runProgram(const std::wstring& path, const std::wstring& folder, DWORD timeout = 120000) {
    return runCommand(path.c_str(), childDetail::quote(path), folder, timeout);
}

// Runs this program with --gtest_filter=filter. The variables are set for the child only; with
// throughUnixEnvironment they also reach Wine's own Unix side (needed for TZ). Wine does not let a
// Windows process wait for a Unix one, so such a child reports through the XML result file of
// GoogleTest, which the parent waits for: the output is then that file, and the exit code 0 when it
// records no failure.
inline ChildResult runThisProgram(const std::wstring& filter,
                                  const std::vector<std::pair<std::wstring, std::wstring>>& environment,
                                  bool throughUnixEnvironment = false) {
    ChildResult result;
    wchar_t modulePath[MAX_PATH];
    GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    std::wstring program = modulePath;
    // Wine names a program outside every drive "unix\..."; the path that opens it is "\\?\unix\...".
    if (program.compare(0, 5, L"unix\\") == 0)
        program = L"\\\\?\\" + program;

    wchar_t tempFolder[MAX_PATH];
    wchar_t resultPath[MAX_PATH];
    GetTempPathW(MAX_PATH, tempFolder);
    GetTempFileNameW(tempFolder, L"kcr", 0, resultPath);
    DeleteFileW(resultPath);

    std::wstring command;
    if (throughUnixEnvironment) {
        command = childDetail::unixCommandPrefix(environment, program);
        if (command.empty())
            return result;
        command += L" " + childDetail::quote(L"--gtest_output=xml:" + std::wstring(resultPath));
    } else {
        command = childDetail::quote(program);
    }
    command += L" --gtest_filter=" + filter;

    std::vector<std::pair<std::wstring, std::wstring>> previous;
    for (const auto& variable : environment) {
        previous.emplace_back(variable.first, environmentValue(variable.first.c_str()));
        SetEnvironmentVariableW(variable.first.c_str(), variable.second.c_str());
    }
    // The temporary folder is a working directory that exists under every drive mapping.
    result = runCommand(nullptr, command, tempFolder);
    for (const auto& variable : previous)
        SetEnvironmentVariableW(variable.first.c_str(), variable.second.empty() ? nullptr : variable.second.c_str());

    if (result.started && throughUnixEnvironment) {
        // The file is complete once its writer has closed it and its root element has ended.
        result.output.clear();
        for (int waited = 0; waited < 120000; waited += 50) {
            HANDLE file = CreateFileW(resultPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                result.output = childDetail::readAll(file);
                CloseHandle(file);
                if (result.output.find("</testsuites>") != std::string::npos)
                    break;
            }
            Sleep(50);
        }
        DeleteFileW(resultPath);
        const bool complete = result.output.find("</testsuites>") != std::string::npos;
        const bool failed = result.output.find("<failure") != std::string::npos;
        result.exitCode = complete && !failed ? 0 : 1;
    }
    return result;
}

}  // namespace testing
}  // namespace kavu
