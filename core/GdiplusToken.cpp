#include "core/GdiplusToken.h"

#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

namespace {

CGdiplusToken* g_SharedToken = nullptr;

} // namespace

CGdiplusToken::CGdiplusToken() : references(0), token(0) {
    Gdiplus::GdiplusStartupInput input; // version 1, no debug callback, background thread on
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

CGdiplusToken::~CGdiplusToken() {
    if (token != 0)
        Gdiplus::GdiplusShutdown(token);
}

CGdiplusToken* GetGdiplusToken(BOOL create, BOOL addReference) {
    if (g_SharedToken == nullptr && create)
        g_SharedToken = new CGdiplusToken();
    if (g_SharedToken != nullptr && addReference)
        g_SharedToken->AddRef();
    return g_SharedToken;
}

UINT ReleaseGdiplusToken(CGdiplusToken* token) {
    if (token == nullptr || token->references == 0)
        return 0;
    if (--token->references != 0)
        return token->references;
    // The destructor shuts GDI+ down; doing it here too would end a start-up twice.
    if (token == g_SharedToken)
        g_SharedToken = nullptr;
    delete token;
    return 0;
}

bool IsGdiplusStarted() {
    return g_SharedToken != nullptr;
}
