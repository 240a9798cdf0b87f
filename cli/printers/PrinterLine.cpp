#include "cli/printers/PrinterLine.h"

#include "cli/views/SafeText.h"
#include "ui/TranslateNoop.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace korvel::cli {
namespace {

using json = nlohmann::ordered_json;

// The kernel's printer driver; the USB library detaches it while the tool
// holds the printer, and attaches it again after.
constexpr const char* kPrinterDriver = "usblp";

std::string Safe(const std::string& text)
{
    return TerminalSafe(OneLine(text));
}

// Strings as they are, anything else as compact JSON.
std::string ValueText(const json& value)
{
    return Safe(value.is_string() ? value.get_ref<const std::string&>()
                                  : value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The fields of one description, each shown at most once: what no part of the
// line took ends up as key=value.
class Fields {
public:
    explicit Fields(const json& object) : object_(object) {}

    const json* Find(const char* key) const
    {
        const auto found = object_.find(key);
        return found == object_.end() ? nullptr : &*found;
    }

    // The field's text when it is a string; null for a field that may be
    // unknown (a speed the library could not tell) is shown as nothing.
    std::optional<std::string> Text(const char* key)
    {
        if (IsNull(key)) {
            Shown(key);
            return std::nullopt;
        }
        const json* value = Find(key);
        if (value == nullptr || !value->is_string()) {
            return std::nullopt;
        }
        Shown(key);
        return Safe(value->get_ref<const std::string&>());
    }

    bool IsNull(const char* key) const
    {
        const json* value = Find(key);
        return value != nullptr && value->is_null();
    }

    void Shown(const std::string& key) { shown_.push_back(key); }

    std::vector<std::string> Rest() const
    {
        std::vector<std::string> rest;
        for (const auto& [key, value] : object_.items()) {
            if (std::find(shown_.begin(), shown_.end(), key) == shown_.end()) {
                rest.push_back(Safe(key) + "=" + ValueText(value));
            }
        }
        return rest;
    }

private:
    const json& object_;
    std::vector<std::string> shown_;
};

std::optional<std::string> InterfacePart(Fields& fields)
{
    const json* interface = fields.Find("interface");
    if (interface == nullptr) {
        return std::nullopt;
    }
    if (interface->is_null()) {
        fields.Shown("interface");
        if (fields.IsNull("setting")) {
            fields.Shown("setting");
        }
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "no interface"));
    }
    if (!interface->is_number_integer()) {
        return std::nullopt;
    }
    fields.Shown("interface");
    const json* setting = fields.Find("setting");
    if (setting != nullptr && setting->is_number_integer()) {
        fields.Shown("setting");
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "interface %1 setting %2"),
                         {interface->dump(), setting->dump()});
    }
    return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "interface %1"), interface->dump());
}

// "out 01/512": the endpoint's address and its largest packet.
std::string EndpointText(const std::string& direction, const json& endpoint)
{
    if (endpoint.is_null()) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "%1 none"), Safe(direction));
    }
    if (!endpoint.is_object()) {
        return Safe(direction) + "=" + ValueText(endpoint);
    }
    const auto address = endpoint.find("address");
    const auto packet = endpoint.find("max_packet_size");
    return Safe(direction) + " " + (address == endpoint.end() ? "?" : ValueText(*address)) + "/"
           + (packet == endpoint.end() ? "?" : ValueText(*packet));
}

std::optional<std::string> EndpointsPart(Fields& fields)
{
    const json* endpoints = fields.Find("endpoints");
    if (endpoints == nullptr || !(endpoints->is_object() || endpoints->is_null())) {
        return std::nullopt;
    }
    fields.Shown("endpoints");
    // None with no interface: "no interface" has said it.
    if (endpoints->is_null()) {
        return std::nullopt;
    }
    if (endpoints->empty()) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "no endpoints"));
    }
    // The pipe the tool writes, then the one it reads, whatever order the
    // library keeps its keys in. Their names are USB's, never translated.
    std::string each;
    for (const char* direction : {"out", "in"}) {
        if (const auto found = endpoints->find(direction); found != endpoints->end()) {
            each += (each.empty() ? "" : " ") + EndpointText(direction, *found);
        }
    }
    for (const auto& [direction, endpoint] : endpoints->items()) {
        if (direction != "out" && direction != "in") {
            each += (each.empty() ? "" : " ") + EndpointText(direction, endpoint);
        }
    }
    return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "endpoints %1"), each);
}

std::optional<std::string> DriverPart(Fields& fields)
{
    const char* const noDriver = KORVEL_TRANSLATE_NOOP("CommandLine", "no kernel driver");
    if (fields.IsNull("driver")) {
        fields.Shown("driver");
        return ShownLine(noDriver);
    }
    const std::optional<std::string> driver = fields.Text("driver");
    if (!driver) {
        return std::nullopt;
    }
    if (driver->empty()) {
        return ShownLine(noDriver);
    }
    if (*driver == kPrinterDriver) {
        return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "held by %1, detached while updating"), kPrinterDriver);
    }
    return ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "held by driver %1"), *driver);
}

std::string OpenPart(Fields& fields)
{
    const json* canOpen = fields.Find("can_open");
    std::string part = ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "cannot tell whether it opens"));
    const char* beforeProblem = "; ";
    if (canOpen != nullptr && canOpen->is_boolean()) {
        fields.Shown("can_open");
        part = canOpen->get<bool>() ? ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "can be opened"))
                                    : ShownLine(KORVEL_TRANSLATE_NOOP("CommandLine", "cannot be opened"));
        beforeProblem = canOpen->get<bool>() ? "; " : ": ";
    }
    if (const std::optional<std::string> problem = fields.Text("problem"); problem && !problem->empty()) {
        part += beforeProblem + *problem;
    }
    return part;
}

}  // namespace

std::string PrinterLineText(const json& description)
{
    if (!description.is_object()) {
        return ValueText(description);
    }
    Fields fields(description);
    std::vector<std::string> parts;
    parts.push_back(fields.Text("location").value_or("?"));
    parts.push_back(fields.Text("vid").value_or("?") + ":" + fields.Text("pid").value_or("?"));
    // In this order: each takes its fields before the rest are listed.
    const std::optional<std::string> optional[] = {fields.Text("device_file"), fields.Text("speed"),
                                                   InterfacePart(fields), EndpointsPart(fields), DriverPart(fields)};
    for (const std::optional<std::string>& part : optional) {
        if (part) {
            parts.push_back(*part);
        }
    }
    // Last, as it may end in a sentence; the library's own fields come before it.
    const std::string open = OpenPart(fields);
    for (std::string& rest : fields.Rest()) {
        parts.push_back(std::move(rest));
    }
    parts.push_back(open);

    // Two spaces apart, as the parts hold single spaces.
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : "  ") + part;
    }
    return line;
}

}  // namespace korvel::cli
