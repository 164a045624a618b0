// vok-installer-check.exe: what the installer's test asks Windows itself, under wine.
//
//   vok-installer-check plain-user PROGRAM [ARGUMENT...]
//       runs PROGRAM as the same user without administrator rights (the Administrators group
//       only denies), waits for it and ends with its exit status;
//   vok-installer-check working-folder SHORTCUT.lnk
//       prints the shortcut's working folder, as the shell reads it;
//   vok-installer-check documents | public-documents
//       prints the user's own Documents folder, or the one all users share (the known folders);
//   vok-installer-check version-info PROGRAM NAME
//       prints the value NAME (ProductName, FileDescription, ...) of the program's version
//       information, in its first language;
//   vok-installer-check while-running [--for SECONDS] PROGRAM [ARG...] -- COMMAND [ARG...]
//       starts PROGRAM (a Vok), waits until it holds Vok's running mark, runs COMMAND (a setup or
//       an uninstall) while it runs, and ends PROGRAM once COMMAND has ended, or after SECONDS,
//       printing then whether COMMAND still ran; ends with COMMAND's status. An argument {pipe}
//       of PROGRAM's stands for a named pipe that is never read: a vok-convert given it as its
//       output waits there, running, once it has filled the pipe's buffer, until it is ended.
//
// Printed paths are UTF-8 on one line. Exit status: the program's own for plain-user, else 0;
// 2 for wrong arguments, 1 when Windows refuses (the reason on standard error).
// windows.h first: the other system headers build on it.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void PrintUtf8(const wchar_t* text, FILE* stream) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        std::fputs("\n", stream);
        return;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.back() = '\n';
    std::fputs(bytes.c_str(), stream);
}

int Refused(const char* what, unsigned long code = GetLastError()) {
    std::fprintf(stderr, "vok-installer-check: %s failed, error 0x%lx\n", what, code);
    return 1;
}

// Quoted where it holds a space, and only there: NSIS takes /S only when it stands bare, and
// _?=FOLDER, always the last, unquoted whatever it holds. The test's arguments hold no quotes.
std::wstring CommandLine(int count, wchar_t** arguments) {
    std::wstring line;
    for (int i = 0; i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (i > 0) line += L' ';
        if ((argument.find(L' ') == std::wstring::npos && !argument.empty()) ||
            argument.rfind(L"_?=", 0) == 0) {
            line += argument;
        } else {
            line += L'"' + argument + L'"';
        }
    }
    return line;
}

// Whether a Vok holds its running mark (engine/include/running_mark.h) in this session.
bool VokRunning() {
    HANDLE mark = OpenMutexW(SYNCHRONIZE, FALSE, L"Vok.Running");
    if (!mark) return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(mark);
    return true;
}

HANDLE Start(std::wstring line) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

int WhileRunning(int count, wchar_t** arguments) {
    int first = 0;
    DWORD limit = INFINITE;
    if (count > 1 && std::wcscmp(arguments[0], L"--for") == 0) {
        limit = static_cast<DWORD>(std::wcstoul(arguments[1], nullptr, 10)) * 1000;
        first = 2;
    }
    int separator = first;
    while (separator < count && std::wcscmp(arguments[separator], L"--") != 0) ++separator;
    if (separator == first || separator + 1 >= count) {
        std::fputs("vok-installer-check while-running: no PROGRAM or no COMMAND\n", stderr);
        return 2;
    }
    if (VokRunning()) {
        std::fputs("vok-installer-check: a Vok runs already\n", stderr);
        return 1;
    }

    const std::wstring pipeName =
        L"\\\\.\\pipe\\vok-installer-check-" + std::to_wstring(GetCurrentProcessId());
    // An instance for each time the program opens the name (to see what it is, then to write).
    HANDLE pipes[16];
    for (HANDLE& pipe : pipes) {
        pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                PIPE_UNLIMITED_INSTANCES, 1024, 1024, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return Refused("CreateNamedPipe");
    }
    std::wstring programLine;
    for (int i = first; i < separator; ++i) {
        std::wstring argument = arguments[i];
        if (argument == L"{pipe}") argument = pipeName;
        if (!programLine.empty()) programLine += L' ';
        programLine += L'"' + argument + L'"';
    }
    HANDLE program = Start(programLine);
    if (!program) return Refused("starting the program");
    int status = 1;
    bool marked = false;
    for (int wait = 0; wait < 600 && !marked; ++wait) {
        marked = VokRunning();
        if (!marked && WaitForSingleObject(program, 100) == WAIT_OBJECT_0) break;
    }
    if (!marked) {
        std::fputs("vok-installer-check: the program holds no running mark\n", stderr);
    } else if (HANDLE command =
                   Start(CommandLine(count - separator - 1, arguments + separator + 1))) {
        if (WaitForSingleObject(command, limit) == WAIT_TIMEOUT) {
            TerminateProcess(program, 0);
            WaitForSingleObject(program, INFINITE);
            std::fputs("program ended, command still running\n", stdout);
            std::fflush(stdout);
            WaitForSingleObject(command, INFINITE);
        }
        DWORD code = 1;
        GetExitCodeProcess(command, &code);
        status = static_cast<int>(code);
        CloseHandle(command);
    } else {
        Refused("starting the command");
    }
    TerminateProcess(program, 0);
    WaitForSingleObject(program, INFINITE);
    CloseHandle(program);
    for (HANDLE pipe : pipes) CloseHandle(pipe);
    return status;
}

int RunAsPlainUser(int count, wchar_t** arguments) {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own)) {
        return Refused("OpenProcessToken");
    }
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
        const unsigned long error = GetLastError();
        CloseHandle(own);
        return Refused("AllocateAndInitializeSid", error);
    }
    SID_AND_ATTRIBUTES deny_only = {administrators, 0};
    HANDLE plain = nullptr;
    const BOOL restricted =
        CreateRestrictedToken(own, 0, 1, &deny_only, 0, nullptr, 0, nullptr, &plain);
    const unsigned long error = GetLastError();
    FreeSid(administrators);
    CloseHandle(own);
    if (!restricted) return Refused("CreateRestrictedToken", error);

    std::wstring line = CommandLine(count, arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessAsUserW(plain, nullptr, line.data(), nullptr, nullptr, FALSE,
                                              0, nullptr, nullptr, &startup, &process);
    const unsigned long start_error = GetLastError();
    CloseHandle(plain);
    if (!started) return Refused("CreateProcessAsUser", start_error);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int PrintWorkingFolder(const wchar_t* shortcut) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) return Refused("CoInitializeEx", static_cast<unsigned long>(com));
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t folder[MAX_PATH] = L"";
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (SUCCEEDED(result)) {
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    }
    if (SUCCEEDED(result)) result = file->Load(shortcut, STGM_READ);
    if (SUCCEEDED(result)) result = link->GetWorkingDirectory(folder, MAX_PATH);
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    if (FAILED(result)) {
        return Refused("reading the shortcut", static_cast<unsigned long>(result));
    }
    PrintUtf8(folder, stdout);
    return 0;
}

int PrintVersionValue(const wchar_t* program, const std::wstring& name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    if (size == 0) return Refused("GetFileVersionInfoSize");
    std::string block(size, '\0');
    if (!GetFileVersionInfoW(program, 0, size, block.data())) return Refused("GetFileVersionInfo");
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation)) {
        return Refused("reading the translations", ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    wchar_t language[16];
    std::swprintf(language, 16, L"%04x%04x", translations->language, translations->codePage);
    const std::wstring query = L"\\StringFileInfo\\" + std::wstring(language) + L"\\" + name;
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
        return Refused("reading the value", ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    PrintUtf8(value, stdout);
    return 0;
}

int PrintKnownFolder(REFKNOWNFOLDERID which) {
    wchar_t* folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(which, 0, nullptr, &folder);
    if (FAILED(result)) {
        return Refused("SHGetKnownFolderPath", static_cast<unsigned long>(result));
    }
    PrintUtf8(folder, stdout);
    CoTaskMemFree(folder);
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return Refused("CommandLineToArgvW");
    int status = 2;
    const std::wstring command = count > 1 ? arguments[1] : L"";
    if (command == L"plain-user" && count > 2) {
        status = RunAsPlainUser(count - 2, arguments + 2);
    } else if (command == L"working-folder" && count == 3) {
        status = PrintWorkingFolder(arguments[2]);
    } else if (command == L"documents" && count == 2) {
        status = PrintKnownFolder(FOLDERID_Documents);
    } else if (command == L"public-documents" && count == 2) {
        status = PrintKnownFolder(FOLDERID_PublicDocuments);
    } else if (command == L"version-info" && count == 4) {
        status = PrintVersionValue(arguments[2], arguments[3]);
    } else if (command == L"while-running" && count > 4) {
        status = WhileRunning(count - 2, arguments + 2);
    } else {
        std::fputs(
            "usage: vok-installer-check plain-user PROGRAM [ARGUMENT...] | "
            "working-folder SHORTCUT.lnk | documents | public-documents | version-info PROGRAM "
            "NAME | while-running "
            "[--for SECONDS] PROGRAM [ARGUMENT...] -- COMMAND [ARGUMENT...]\n",
            stderr);
    }
    LocalFree(arguments);
    return status;
}
