// Libraries by dlopen, calls by libffi. A signature of reals only with a real
// result (the common case) is called through a plain function pointer of its
// arity; every other signature goes through a prepared libffi call.
#include <dlfcn.h>
#include <ffi.h>

#include <cstdio>
#include <cstring>

#include "platform/Platform_Library.h"

namespace qr::lib {

// Loads libraries, looks up functions in them and calls those functions with arguments whose kinds
// are known only at run time. Symbol searches a handle that Load returned, and Call takes a
// function address on a signature that Prepare has accepted. Prepare stores the argument kinds and
// the libffi description once, so a call only gathers argument addresses or takes the direct path.
bool IsWindowsBinary(const std::string& hostPath) {
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return false;
    char head[2] = {};
    const size_t n = std::fread(head, 1, 2, f);
    std::fclose(f);
    return n == 2 && head[0] == 'M' && head[1] == 'Z';
}

TLibrary Load(const std::string& hostPath, std::string& why) {
    void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    // dlerror clears its message when read, so it is fetched once and kept.
    const char* e = dlerror();
    if (IsWindowsBinary(hostPath)) {
        why = "it is a Windows library, which cannot load on Linux";
    } else if (e) {
        // dlerror names the path first; the reason is what follows it.
        const std::string text = e;
        // The last colon counts: "x.so: cannot open shared object file: No such file or directory"
        // becomes "No such file or directory".
        const size_t colon = text.rfind(": ");
        why = colon == std::string::npos ? text : text.substr(colon + 2);
    } else {
        why = "it cannot be loaded";
    }
    return nullptr;
}

void* Symbol(TLibrary library, const std::string& name) {
    return library ? dlsym(library, name.c_str()) : nullptr;
}

void Free(TLibrary library) {
    if (library) dlclose(library);
}

// libffi keeps a pointer to the types array instead of a copy, so the array lives beside the cif
// in one heap object that does not move.
struct CExternalSignature::RPrepared {
    ffi_cif cif{};
    ffi_type* types[kMaxExternalArguments] = {};
    bool realsOnly = false;  // all arguments and the result real: called directly
};

// Both are defined here because RPrepared is a complete type only from this point on.
CExternalSignature::CExternalSignature() = default;
CExternalSignature::~CExternalSignature() = default;

bool CExternalSignature::Prepare(int argc, const EExternalKind* kinds, EExternalKind result) {
    if (argc < 0 || argc > kMaxExternalArguments) return false;
    m_argc = argc;
    m_result = result;
    auto p = std::make_unique<RPrepared>();
    p->realsOnly = result == EXTERNAL_REAL;
    for (int i = 0; i < argc; ++i) {
        m_kinds[i] = kinds[i];
        p->types[i] = kinds[i] == EXTERNAL_STRING ? &ffi_type_pointer : &ffi_type_double;
        p->realsOnly = p->realsOnly && kinds[i] == EXTERNAL_REAL;
    }
    ffi_type* ret = result == EXTERNAL_STRING ? &ffi_type_pointer : &ffi_type_double;
    if (ffi_prep_cif(&p->cif, FFI_DEFAULT_ABI, unsigned(argc), ret, p->types) != FFI_OK)
        return false;
    m_prepared = std::move(p);
    return true;
}

namespace {

// Direct calls for reals-only signatures of up to four arguments.
bool CallReals(void* f, int argc, const double* a, double& out) {
    // The pointer type must have the exact parameter count; with five or more arguments the result
    // is false and Call goes on to libffi.
    switch (argc) {
        case 0:
            out = reinterpret_cast<double (*)()>(f)();
            return true;
        case 1:
            out = reinterpret_cast<double (*)(double)>(f)(a[0]);
            return true;
        case 2:
            out = reinterpret_cast<double (*)(double, double)>(f)(a[0], a[1]);
            return true;
        case 3:
            out = reinterpret_cast<double (*)(double, double, double)>(f)(a[0], a[1], a[2]);
            return true;
        case 4:
            out = reinterpret_cast<double (*)(double, double, double, double)>(f)(a[0], a[1], a[2],
                                                                                  a[3]);
            return true;
        default:
            return false;
    }
}

}  // namespace

void CExternalSignature::Call(void* function, const double* reals, const char* const* texts,
                              double& real, std::string& text) const {
    // Without a prepared signature or a function nothing is called and both outputs keep their
    // values.
    if (!m_prepared || !function) return;
    if (m_prepared->realsOnly && CallReals(function, m_argc, reals, real)) return;
    // libffi takes the address of each argument, so a string passes the address of its pointer.
    // Both arrays are indexed by argument position: (string, real) uses texts[0] and reals[1].
    void* values[kMaxExternalArguments];
    for (int i = 0; i < m_argc; ++i)
        values[i] = m_kinds[i] == EXTERNAL_STRING
                        ? static_cast<void*>(const_cast<const char**>(&texts[i]))
                        : static_cast<void*>(const_cast<double*>(&reals[i]));
    if (m_result == EXTERNAL_STRING) {
        const char* s = nullptr;
        ffi_call(&m_prepared->cif, FFI_FN(function), &s, values);
        text = s ? s : "";
    } else {
        ffi_call(&m_prepared->cif, FFI_FN(function), &real, values);
    }
}

}  // namespace qr::lib
