// How long one derive takes: parse, model, checks and generation (fw::derive_error on tokens that
// were lexed beforehand), and the whole C call the bridge makes (wire decoding and encoding
// included), for a few inputs of typical shapes and sizes. Besides the time per derive, each
// benchmark reports the input's token count, the time per input token and tokens per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib.h"
#include "token/lexer.h"
#include "token/list.h"
#include "token/token.h"
#include "wire.h"

namespace {

constexpr std::string_view kSmallStruct = R"(
#[error("not found: {0}")]
pub struct NotFound(pub String);
)";

constexpr std::string_view kGenericStruct = R"(
#[error("{value} does not match {expected:?} in {context}")]
pub struct Mismatch<'a, T, U: Clone, C, E = std::io::Error>
where
    U: Default,
    C: AsRef<str> + 'a,
{
    value: T,
    expected: Vec<U>,
    context: std::borrow::Cow<'a, C>,
    #[source]
    source: Option<E>,
}
)";

constexpr std::string_view kFormatHeavy = R"(
#[error("{name}: {count} of {limit:>8} at {offset:#x} ({ratio:.3e}), flags {flags:#010b}, \
         state {state:?}, owner {r#type}, {{literal}} {0}, total {}, {extra}, {name:?} {count:o}",
        self.total(), extra = self.extra.len())]
pub struct Report {
    name: String,
    count: u32,
    limit: u64,
    offset: usize,
    ratio: f64,
    flags: u16,
    state: State,
    r#type: Owner,
    extra: Vec<u8>,
}
)";

// An enum of `n` variants cycling through a `#[from]` tuple variant, a named variant with an
// explicit source, one with an optional implicit source, and a unit variant.
std::string enum_source(int n) {
    std::string text = "pub enum Big {\n";
    for (int i = 0; i < n; ++i) {
        std::string v = std::to_string(i);
        switch (i % 4) {
        case 0: text += "#[error(\"from {0}\")] V" + v + "(#[from] Source" + v + "),\n"; break;
        case 1:
            text += "#[error(\"code {code}\")] V" + v + " { code: u32, #[source] cause: Inner" + v +
                    " },\n";
            break;
        case 2:
            text += "#[error(\"maybe\")] V" + v + " { source: Option<Inner" + v + "> },\n";
            break;
        default: text += "#[error(\"unit " + v + "\")] V" + v + ",\n"; break;
        }
    }
    return text + "}\n";
}

size_t count_tokens(const fw::TokenStream& stream) {
    size_t n = 0;
    for (const fw::TokenTree& tree : stream) {
        n += 1;
        if (tree.is_group()) n += count_tokens(tree.content());
    }
    return n;
}

fw::TokenStream lex_or_die(std::string_view text) {
    fw::SourceMap map{fw::Text(text)};
    fw::Result<fw::TokenStream> lexed = fw::lex(map.text(), &map);
    if (!lexed.ok()) std::abort();  // the inputs above are fixed and lex
    return *lexed;
}

// A benchmark input must take the derive's successful road, not its error road.
bool derives_cleanly(const fw::TokenStream& input) {
    return fw::derive_error(input).to_string().view().find("compile_error") == std::string_view::npos;
}

void set_counters(benchmark::State& state, size_t tokens) {
    auto n = static_cast<double>(tokens);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens));
    state.counters["tokens"] = benchmark::Counter(n);
    state.counters["time_per_token"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate |
                                  benchmark::Counter::kInvert);
}

void BM_derive(benchmark::State& state, std::string text) {
    fw::TokenStream input = lex_or_die(text);
    if (!derives_cleanly(input)) {
        state.SkipWithError("input does not derive cleanly");
        return;
    }
    for (auto _ : state) {
        fw::TokenStream output = fw::derive_error(input);
        benchmark::DoNotOptimize(output);
    }
    set_counters(state, count_tokens(input));
}

void BM_bridge_call(benchmark::State& state, std::string text) {
    fw::TokenStream input = lex_or_die(text);
    fw::List<uint8_t> bytes = fw::encode_tokens(input);
    for (auto _ : state) {
        uint8_t* output = nullptr;
        size_t output_len = 0;
        if (faultweave_derive_error(bytes.data(), bytes.size(), kDeriveOptionProvide, &output,
                                    &output_len) != 0) {
            state.SkipWithError("the derive failed");
            faultweave_free(output, output_len);
            break;
        }
        benchmark::DoNotOptimize(output);
        faultweave_free(output, output_len);
    }
    set_counters(state, count_tokens(input));
}

}  // namespace

BENCHMARK_CAPTURE(BM_derive, small_struct, std::string(kSmallStruct));
BENCHMARK_CAPTURE(BM_derive, enum_30_variants, enum_source(30));
BENCHMARK_CAPTURE(BM_derive, generic_struct, std::string(kGenericStruct));
BENCHMARK_CAPTURE(BM_derive, format_heavy, std::string(kFormatHeavy));
BENCHMARK_CAPTURE(BM_bridge_call, small_struct, std::string(kSmallStruct));
BENCHMARK_CAPTURE(BM_bridge_call, enum_30_variants, enum_source(30));

BENCHMARK_MAIN();
