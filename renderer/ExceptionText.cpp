/*
 * Rethrows the stored exception to reach its dynamic type and message, naming the type through the
 * Itanium ABI demangler.
 */
#include "renderer/ExceptionText.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

std::string Demangled(const std::type_info* type) {
    if (!type)
        return "Exception";
    int status = 0;
    // The demangled name comes back in a malloc'd buffer that is freed here; if demangling fails,
    // the raw type name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

} // namespace

std::string ExceptionText(std::exception_ptr error) {
    if (!error)
        return Demangled(nullptr) + ": ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Demangled(&typeid(e)) + ": " + e.what();
    } catch (...) {
        return Demangled(abi::__cxa_current_exception_type()) + ": ";
    }
}
