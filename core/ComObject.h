// The one IUnknown of the library's COM-style objects: each answers IUnknown and its own
// interface, counts its references from 0 and deletes itself at the last release.
#pragma once

#include <windows.h>
#include <unknwn.h>

template <typename Interface, const GUID& OwnInterface> class CComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, OwnInterface)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    ULONG references = 0;

protected:
    CComObject() = default;
    // The implementation's own destructor; the interface itself keeps the COM layout.
    virtual ~CComObject() = default;
};
