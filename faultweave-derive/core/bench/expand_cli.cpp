// Prints what the derive generates, for writing an expansion out by hand (scripts/bench-crate
// compares a crate that derives with the same crate written without the derive).
//
//   expand_cli FILE...
//
// Each FILE holds one derive input (the item, helper attributes included, without its
// `#[derive]`). For each, in order, prints the derive's output as canonical text on one line.
// Exits with 1 when a file cannot be read or does not lex, or when the derive answers with a
// compile error (an expansion written out by hand must be the real thing), 2 on usage errors.
#include <cstdio>
#include <string>
#include <string_view>

#include "lib.h"
#include "token/error.h"
#include "token/lexer.h"
#include "token/token.h"

namespace {

bool read_file(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

int expand(const char* path) {
    std::string text;
    if (!read_file(path, &text)) {
        std::fprintf(stderr, "expand_cli: cannot read %s\n", path);
        return 1;
    }
    fw::Result<fw::TokenStream> input = fw::lex(text);
    if (!input.ok()) {
        std::fprintf(stderr, "expand_cli: %s: %s\n", path, input.error().message().c_str());
        return 1;
    }
    std::string output;
    try {
        output = fw::derive_error(*input).to_string();
    } catch (const fw::InternalError& error) {
        std::fprintf(stderr, "expand_cli: %s: %s\n", path, error.message.c_str());
        return 1;
    }
    if (output.find("compile_error") != std::string::npos) {
        std::fprintf(stderr, "expand_cli: %s: the derive reports an error:\n%s\n", path,
                     output.c_str());
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: expand_cli FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (int status = expand(argv[i]); status != 0) return status;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
