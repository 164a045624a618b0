// vok-installer-check.exe: what the installer's test asks Windows itself, under wine.
//
//   vok-installer-check plain-user PROGRAM [ARGUMENT...]
//       runs PROGRAM as the same user without administrator rights (the Administrators group
//       only denies), waits for it and ends with its exit status;
//   vok-installer-check working-folder SHORTCUT.lnk
//       prints the shortcut's working folder, as the shell reads it;
//   vok-installer-check documents | public-documents
//       prints the user's own Documents folder, or the one all users share (the known folders).
//
// Printed paths are UTF-8 on one line. Exit status: the program's own for plain-user, else 0;
// 2 for wrong arguments, 1 when Windows refuses (the reason on standard error).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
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

// Quoted where it holds a space, and only there: NSIS takes /S only when it stands bare. The
// test's arguments hold no quotes.
std::wstring CommandLine(int count, wchar_t** arguments) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    const std::wstring argument = arguments[i];
    if (i > 0) line += L' ';
    if (argument.find(L' ') == std::wstring::npos && !argument.empty()) {
      line += argument;
    } else {
      line += L'"' + argument + L'"';
    }
  }
  return line;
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
  } else {
    std::fputs("usage: vok-installer-check plain-user PROGRAM [ARGUMENT...] | "
               "working-folder SHORTCUT.lnk | documents | public-documents\n", stderr);
  }
  LocalFree(arguments);
  return status;
}
