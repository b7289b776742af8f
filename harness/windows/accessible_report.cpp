// What a screen reader is told of a Windows program's main window, read from outside as a screen
// reader reads it: for each child window, the accessible object that the system gives for it
// (AccessibleObjectFromWindow, OBJID_CLIENT), with its role, name, description and value.
//
//   harness_accessible_report.exe <title prefix>
//
// Output, one window a line, in the windows' order, texts in UTF-8 (a missing text is empty):
//   accessible <class> <role number> <role text>|<name>|<description>|<value>
// Exit code 1 when no visible window's title starts with the prefix, 2 on a usage error, 3 when
// COM cannot start.
#include "harness/windows/ProgramWindows.h"

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

namespace {

using harness::Utf8;

// A text property of the object itself; empty when it has none.
template <typename Getter> std::string TextProperty(IAccessible* object, Getter get) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if ((object->*get)(self, &text) != S_OK || !text)
        return {};
    std::wstring wide(text, SysStringLen(text));
    SysFreeString(text);
    return Utf8(wide);
}

void Report(HWND window) {
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) {
        std::printf("accessible %s 0 none (error %08lx)|||\n", Utf8(className).c_str(),
                    static_cast<unsigned long>(found));
        return;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    long roleNumber = 0;
    if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4)
        roleNumber = role.lVal;
    VariantClear(&role);
    wchar_t roleText[128] = {};
    GetRoleTextW(static_cast<DWORD>(roleNumber), roleText, 128);
    std::printf("accessible %s %ld %s|%s|%s|%s\n", Utf8(className).c_str(), roleNumber,
                Utf8(roleText).c_str(), TextProperty(object, &IAccessible::get_accName).c_str(),
                TextProperty(object, &IAccessible::get_accDescription).c_str(),
                TextProperty(object, &IAccessible::get_accValue).c_str());
    object->Release();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: harness_accessible_report.exe <title prefix>\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 3;
    const HWND main = harness::MainWindowTitled(argv[1]);
    if (!main) {
        CoUninitialize();
        return 1;
    }
    for (HWND child : harness::ChildrenOf(main))
        Report(child);
    CoUninitialize();
    return 0;
}
