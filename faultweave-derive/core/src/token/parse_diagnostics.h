// The fixed texts of the lexer's and the parser's errors. Code and tests name a text here rather
// than retyping it. The parse stream composes "expected A or B" from the forms it was asked
// about; only the fixed pieces live here. A text that ends in `: ` or a backtick is followed by
// what it names. (The derive's own rules of use are in model/diagnostics.h.)
#pragma once

namespace fw::diag {

// The parse stream and the parser (syntax/).
inline constexpr char unexpected_token[] = "unexpected token";
inline constexpr char unexpected_end_of_input[] = "unexpected end of input";
// scan_single_ident gives this one text for each input it turns down, whether empty, not valid
// UTF-8, a literal, or an identifier with something after it.
inline constexpr char expected_identifier[] = "expected identifier";
// The backtick opened here is not closed, so a caller has to add both the keyword and the closing
// backtick.
inline constexpr char expected_identifier_found_keyword[] = "expected identifier, found keyword `";
inline constexpr char expected_lifetime[] = "expected lifetime";
inline constexpr char expected_lifetime_or_identifier[] = "expected lifetime or identifier";
inline constexpr char expected_trait_bound[] = "expected trait bound";
inline constexpr char expected_const_argument[] = "expected a literal, a block or an identifier";
inline constexpr char expected_curly_braces[] = "expected curly braces";
inline constexpr char expected_parentheses[] = "expected parentheses";
inline constexpr char expected_type[] = "expected type";
inline constexpr char expected_expression[] = "expected an expression";
inline constexpr char type_nested_too_deeply[] = "type nested too deeply";
// Unlike expected_parentheses above, this is a prefix and not a whole message; the usage to show
// goes after the colon.
inline constexpr char expected_parentheses_usage[] = "expected parentheses: ";
inline constexpr char expected_attribute_arguments[] =
    "expected attribute arguments in parentheses: ";

// Literals read as values: string literals, and field indexes (also from the halves of `.N.M`).
inline constexpr char expected_a_literal[] = "expected a literal";
inline constexpr char expected_one_literal[] = "expected one literal";
inline constexpr char expected_string_literal[] = "expected string literal";
// A suffix is turned down even when the value would fit, so `0u8` gives this and not index 0.
inline constexpr char expected_unsuffixed_integer[] = "expected unsuffixed integer";
// A sign counts as a bad digit here, which is why `-1` gets this text and not one about negative
// numbers.
inline constexpr char invalid_digit_found[] = "invalid digit found in string";
// The largest index that fits is 4294967295; one more, 4294967296, is too large.
inline constexpr char number_too_large[] = "number too large to fit in target type";

// The lexer (token/lexer.cpp).
inline constexpr char unbalanced_delimiter[] = "unbalanced delimiter";
inline constexpr char unexpected_character[] = "unexpected character";
inline constexpr char delimiters_nested_too_deeply[] = "delimiters nested too deeply";
inline constexpr char lifetime_starts_with_number[] = "lifetimes cannot start with a number";
inline constexpr char unterminated_block_doc_comment[] = "unterminated block doc-comment";
inline constexpr char unterminated_block_comment[] = "unterminated block comment";
inline constexpr char source_text_too_long[] = "source text too long";

// Literal scanning (token/scan.cpp).
inline constexpr char unterminated_string[] = "unterminated double quote string";
// The scanner picks this when no quote with the same number of `#` follows, so `r#"a"` is
// unterminated although a second quote is there.
inline constexpr char unterminated_raw_string[] = "unterminated raw string";
inline constexpr char unterminated_byte_string[] = "unterminated double quote byte string";
inline constexpr char unterminated_raw_byte_string[] = "unterminated raw byte string";
inline constexpr char unterminated_c_string[] = "unterminated C string";
inline constexpr char unterminated_raw_c_string[] = "unterminated raw C string";
inline constexpr char unterminated_char[] = "unterminated character literal";
inline constexpr char unterminated_byte[] = "unterminated byte constant";
// Fallback after the switch in unterminated(), for a value that is none of the QuoteForm
// enumerators.
inline constexpr char unterminated_literal[] = "unterminated literal";
// Separators do not count as digits, so `0x` and `0b_` both end here.
inline constexpr char no_valid_digits[] = "no valid digits found for number";
// The leading space joins it to the name of the base: `0x1.5` gives "hexadecimal float literal is
// not supported".
inline constexpr char float_literal_not_supported[] = " float literal is not supported";  // after the base
// Given for `1e`, and also for `1e+` and `1e_`, since neither a sign nor a separator is a digit.
inline constexpr char expected_exponent_digit[] = "expected at least one digit in exponent";
// The scanner puts the pieces together, so `0b102` reads "invalid digit for a base 2 literal".
inline constexpr char invalid_digit_for_base[] = "invalid digit for a base ";  // N, then " literal"
inline constexpr char empty_byte_literal[] = "empty byte literal";
inline constexpr char empty_char_literal[] = "empty character literal";
// Chosen when the content resolves to more than one unit, as in `b'ab'`; an escape such as `\n` is
// a single unit and passes.
inline constexpr char byte_literal_one_byte[] = "byte literal may only contain one byte";
inline constexpr char char_literal_one_codepoint[] =
    "character literal may only contain one codepoint";
// The limit is inclusive: 255 `#` symbols are accepted and 256 are not.
inline constexpr char too_many_raw_hashes[] =
    "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols";
// The whole offending character is appended, so `r##x` ends in "delimitation: x".
inline constexpr char invalid_raw_delimiter[] =
    "found invalid character; only `#` is allowed in raw string delimitation: ";

// Escapes and characters inside quoted literals (token/escape.cpp).
inline constexpr char nul_in_c_string[] = "null characters in C string literals are not supported";
inline constexpr char unterminated_escape[] = "unterminated escape sequence";
inline constexpr char unknown_character_escape[] = "unknown character escape: `";
inline constexpr char numeric_escape_too_short[] = "numeric character escape is too short";
inline constexpr char invalid_numeric_escape_character[] =
    "invalid character in numeric character escape";
// Rust allows `\x` up to 7F in string and character literals, and up to FF in the byte forms.
inline constexpr char out_of_range_hex_escape[] = "out of range hex escape";
inline constexpr char unicode_escape_in_byte_string[] = "unicode escape in byte string";
inline constexpr char incorrect_unicode_escape[] = "incorrect unicode escape sequence";
inline constexpr char empty_unicode_escape[] = "empty unicode escape";
// Both backticks are already here, so this text is complete, unlike
// invalid_unicode_escape_character below.
inline constexpr char invalid_unicode_escape_start[] = "invalid start of unicode escape: `_`";
inline constexpr char unterminated_unicode_escape[] = "unterminated unicode escape";
inline constexpr char invalid_unicode_escape_character[] = "invalid character in unicode escape: `";
inline constexpr char overlong_unicode_escape[] = "overlong unicode escape";
// The digits may be well formed and still name no character: surrogates (D800 to DFFF) and values
// above 10FFFF are not Rust chars.
inline constexpr char invalid_unicode_character_escape[] = "invalid unicode character escape";
inline constexpr char invalid_utf8[] = "invalid UTF-8";
inline constexpr char non_ascii_in_byte_literal[] = "non-ASCII character in byte literal";
inline constexpr char non_ascii_in_byte_string[] = "non-ASCII character in byte string literal";
inline constexpr char non_ascii_in_raw_byte_string[] =
    "non-ASCII character in raw byte string literal";
inline constexpr char char_must_be_escaped[] = "character constant must be escaped: `";

}  // namespace fw::diag
