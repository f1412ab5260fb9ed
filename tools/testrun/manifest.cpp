#include "tools/testrun/manifest.h"

#include <algorithm>

#include "support/json_reader.h"

namespace qstestrun {

namespace {

bool Text(const JsonValue& object, const char* name, std::string* out)
{
    const JsonValue* value = object.Find(name);
    if (!value || value->kind != JsonValue::Kind::String || value->text.empty())
        return false;
    *out = value->text;
    return true;
}

bool Number(const JsonValue& object, const char* name, int minimum, int maximum, int* out)
{
    int32_t n = 0;
    if (!JsonInt32(object.Find(name), &n) || n < minimum || n > maximum)
        return false;
    *out = n;
    return true;
}

// A path below the kit's folder: relative, without "..", in backslashes.
bool KitPath(std::string path, std::string* out)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.empty() || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('\\', at);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(at, end - at);
        if (part.empty() || part == "..")
            return false;
        at = end + 1;
    }
    *out = path;
    return true;
}

bool ReadProgram(const JsonValue& item, TestProgram* program, std::string* error)
{
    std::string path;
    const JsonValue* desktop = item.Find("desktop");
    if (item.kind != JsonValue::Kind::Object || !Text(item, "name", &program->name)) {
        *error = "a program without a name";
        return false;
    }
    if (program->name.find_first_of(".:*?- ") != std::string::npos)
        *error = "the program name " + program->name + " holds a character that patterns use";
    else if (!Text(item, "path", &path) || !KitPath(path, &program->path))
        *error = program->name + ": no path below the kit's folder";
    else if (!Number(item, "shards", 1, 64, &program->shards))
        *error = program->name + ": no number of shards from 1 to 64";
    else if (!Number(item, "timeout", 1, 24 * 3600, &program->timeoutSeconds))
        *error = program->name + ": no time limit from 1 s to a day";
    else if (!desktop || desktop->kind != JsonValue::Kind::Bool)
        *error = program->name + ": no \"desktop\" true or false";
    else {
        program->desktop = desktop->boolean;
        return true;
    }
    return false;
}

}  // namespace

bool ReadManifest(const std::string& text, Manifest* manifest, std::string* error)
{
    JsonValue root;
    if (!ParseJson(text, &root) || root.kind != JsonValue::Kind::Object) {
        *error = "not a JSON object";
        return false;
    }
    Manifest read;
    std::string directory;
    if (!Text(root, "version", &read.version) || !Text(root, "profile", &read.profile)) {
        *error = "no version or profile";
        return false;
    }
    if (!Text(root, "directory", &directory) || !KitPath(directory, &read.directory)) {
        *error = "no directory below the kit's folder";
        return false;
    }
    const JsonValue* programs = root.Find("programs");
    if (!programs || programs->kind != JsonValue::Kind::Array || programs->items.empty()) {
        *error = "no programs";
        return false;
    }
    for (const JsonValue& item : programs->items) {
        TestProgram program;
        if (!ReadProgram(item, &program, error))
            return false;
        for (const TestProgram& earlier : read.programs) {
            if (earlier.name == program.name) {
                *error = program.name + " is listed twice";
                return false;
            }
        }
        read.programs.push_back(program);
    }
    *manifest = read;
    return true;
}

}  // namespace qstestrun
