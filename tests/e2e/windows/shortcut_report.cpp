// What a shortcut (.lnk) holds, as the shell reads it: the target, its arguments, the working
// folder and the icon. The installer's end-to-end test reads the Start menu's shortcut with it.
//
//   shortcut_report.exe <file.lnk>
//
// Output, one item a line, in UTF-8:
//   target <path>
//   arguments <text>
//   working <folder>
//   icon <index> <path>
// Exit code 1 when the file cannot be read as a shortcut, 2 on a usage error.
#include <cstdio>
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <windows.h>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

int Report(const wchar_t* file) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return 1;
    IPersistFile* persist = nullptr;
    int status = 1;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (SUCCEEDED(persist->Load(file, STGM_READ))) {
            wchar_t text[MAX_PATH * 2] = {};
            int index = 0;
            // SLGP_RAWPATH: the path as stored, with no variables expanded and no search made.
            link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
            std::printf("target %s\n", Utf8(text).c_str());
            text[0] = L'\0';
            link->GetArguments(text, MAX_PATH * 2);
            std::printf("arguments %s\n", Utf8(text).c_str());
            text[0] = L'\0';
            link->GetWorkingDirectory(text, MAX_PATH * 2);
            std::printf("working %s\n", Utf8(text).c_str());
            text[0] = L'\0';
            link->GetIconLocation(text, MAX_PATH * 2, &index);
            std::printf("icon %d %s\n", index, Utf8(text).c_str());
            status = 0;
        }
        persist->Release();
    }
    link->Release();
    return status;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut_report.exe <file.lnk>\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int status = Report(argv[1]);
    CoUninitialize();
    return status;
}
