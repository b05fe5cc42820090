/*
 * Turns host values into type names: the argument list for an int and a text reads "(int, text)",
 * and an empty one reads "()".
 */
#include "packages/host/types.hpp"

namespace packages {

std::string_view kindName(const HostValue& value) {
    // Case numbers follow the order of HostValue's alternatives, so reordering those changes these
    // names.
    switch (value.index()) {
    case 0: return "nothing";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "text";
    case 4: return "text list";
    default: return "activity";
    }
}

std::string describeArguments(const std::vector<HostValue>& arguments) {
    std::string result = "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) result += ", ";
        result += kindName(arguments[i]);
    }
    return result + ")";
}

}  // namespace packages
