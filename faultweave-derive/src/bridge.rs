//! The Rust half of the token bridge: it encodes the input tokens into the wire format of
//! `core/src/wire.h`, keeping every span in a table the core refers to by index, calls the core,
//! and rebuilds the answer as compiler tokens with the spans looked up again.
//!
//! Every token made here is a call into the compiler, so the core does the work: its answer is
//! mostly runs of call-site text, each lexed by one `from_str`, and records only for the few
//! tokens that carry a span of their own and the short runs between them. The decoder only
//! slices.
//!
//! Cargo builds the derive crate without optimisation in users' dev and check builds, and this
//! is the Rust code that runs once per token. So the build script compiles this file on its own,
//! optimised, as the crate `faultweave_derive_bridge` that the derive links; the derive compiles
//! it as a module of its own only when that compile fails. Hence the code also stays cheap when
//! unoptimised: plain comparisons and indexing rather than `get` and combinators, where every
//! closure and adapter is a call. It does not name the core's functions itself: the derive,
//! which links the core, hands them over ([`Core`]).

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

mod wire {
    pub const GROUP_OPEN: u8 = 0;
    pub const GROUP_CLOSE: u8 = 1;
    pub const IDENT: u8 = 2;
    pub const PUNCT: u8 = 3;
    pub const LITERAL: u8 = 4;
    pub const TEXT: u8 = 5;

    pub const PARENTHESIS: u8 = 0;
    pub const BRACE: u8 = 1;
    pub const BRACKET: u8 = 2;
    pub const NONE: u8 = 3;

    pub const ALONE: u8 = 0;
    pub const JOINT: u8 = 1;

    pub const CALL_SITE: u32 = 0xFFFF_FFFF;
    pub const MIXED_SITE: u32 = 0xFFFF_FFFE;
    /// Set on an input span's index: call-site hygiene, located at that input span.
    pub const LOCATED: u32 = 0x8000_0000;
    /// Input span indexes stay below this, so that a located one never meets the reserved sites.
    pub const MAX_INPUT_SPANS: u32 = 0x7FFF_FFFE;

    pub const STATUS_OK: i32 = 0;
    pub const STATUS_INTERNAL_ERROR: i32 = 1;
}

/// The core's C entry points (core/src/lib.h) and the options word for its derive.
pub struct Core {
    /// `faultweave_derive_error`: reads `input_len` bytes of input, writes a buffer it allocated
    /// (or null) and its length through the two out-pointers, returns a status.
    pub derive: unsafe extern "C" fn(
        input: *const u8,
        input_len: usize,
        options: u32,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32,
    /// `faultweave_free`: releases a buffer `derive` wrote.
    pub free: unsafe extern "C" fn(buffer: *mut u8, len: usize),
    pub options: u32,
}

/// Options word: the generated code may use the unstable error API (`provide`).
pub const OPTION_PROVIDE: u32 = 1;

/// The derive's expansion of `input`, or a panic naming what went wrong inside the core.
///
/// # Safety
///
/// `core.derive` and `core.free` must be the core's `faultweave_derive_error` and
/// `faultweave_free`, or functions that keep the same contract: this calls them as the core
/// documents them and trusts the buffer `derive` writes.
pub unsafe fn derive(input: TokenStream, core: &Core) -> TokenStream {
    let mut encoder = Encoder::new();
    encoder.stream(input);
    let answer = CoreAnswer::call(core, &encoder.bytes);
    match answer.status {
        wire::STATUS_OK => Decoder::new(answer.bytes(), &encoder).stream(),
        wire::STATUS_INTERNAL_ERROR => {
            let message = String::from_utf8_lossy(answer.bytes());
            if message.is_empty() {
                panic!("faultweave: the derive failed without a message");
            }
            panic!("{}", message)
        }
        status => panic!("faultweave: unknown status {} from the derive core", status),
    }
}

/// The core's output buffer, released with the core's `free` however decoding ends.
struct CoreAnswer<'a> {
    status: i32,
    ptr: *mut u8,
    len: usize,
    core: &'a Core,
}

impl<'a> CoreAnswer<'a> {
    fn call(core: &'a Core, input: &[u8]) -> CoreAnswer<'a> {
        let mut answer = CoreAnswer { status: 0, ptr: std::ptr::null_mut(), len: 0, core };
        // SAFETY: `input` is valid for `input.len()` bytes for the whole call; the core writes a
        // buffer it allocated (or null) and its length through the two out-pointers.
        answer.status = unsafe {
            (core.derive)(
                input.as_ptr(),
                input.len(),
                core.options,
                &mut answer.ptr,
                &mut answer.len,
            )
        };
        answer
    }

    fn bytes(&self) -> &[u8] {
        if self.ptr.is_null() {
            return &[];
        }
        // SAFETY: a non-null buffer from the core holds `len` initialised bytes until it is freed
        // in `drop`, and nothing writes to it meanwhile.
        unsafe { std::slice::from_raw_parts(self.ptr, self.len) }
    }
}

impl Drop for CoreAnswer<'_> {
    fn drop(&mut self) {
        if !self.ptr.is_null() {
            // SAFETY: the buffer came from the core and is freed exactly once.
            unsafe { (self.core.free)(self.ptr, self.len) }
        }
    }
}

struct Encoder {
    bytes: Vec<u8>,
    spans: Vec<Span>,
    /// By span index, as long as `spans`: the input's idents and literals, kept so that an
    /// answer repeating one at its span, or located there, can use it again: an ident made anew
    /// is interned again, a literal lexed again by the compiler.
    leaves: Vec<InputLeaf>,
}

enum InputLeaf {
    /// A group's spans, and a punct's.
    Other,
    /// The range is where its text lies in the encoded input.
    Ident(Ident, std::ops::Range<usize>),
    Literal(Literal, std::ops::Range<usize>),
}

impl Encoder {
    fn new() -> Encoder {
        // Room for most derive inputs, so that the buffers do not regrow as they fill.
        Encoder {
            bytes: Vec::with_capacity(2048),
            spans: Vec::with_capacity(128),
            leaves: Vec::with_capacity(128),
        }
    }

    fn stream(&mut self, stream: TokenStream) {
        for tree in stream {
            match tree {
                TokenTree::Group(group) => {
                    let delimiter = match group.delimiter() {
                        Delimiter::Parenthesis => wire::PARENTHESIS,
                        Delimiter::Brace => wire::BRACE,
                        Delimiter::Bracket => wire::BRACKET,
                        Delimiter::None => wire::NONE,
                    };
                    let mut record = [0; 14];
                    record[..2].copy_from_slice(&[wire::GROUP_OPEN, delimiter]);
                    record[2..6].copy_from_slice(&self.span_index(group.span()));
                    record[6..10].copy_from_slice(&self.span_index(group.span_open()));
                    record[10..].copy_from_slice(&self.span_index(group.span_close()));
                    self.bytes.extend_from_slice(&record);
                    self.stream(group.stream());
                    self.bytes.push(wire::GROUP_CLOSE);
                }
                TokenTree::Ident(ident) => {
                    let [s0, s1, s2, s3] = self.span_index(ident.span());
                    self.bytes.extend_from_slice(&[wire::IDENT, s0, s1, s2, s3]);
                    let text = self.display(&ident);
                    *self.leaves.last_mut().expect("the ident's span") =
                        InputLeaf::Ident(ident, text);
                }
                TokenTree::Punct(punct) => {
                    let [s0, s1, s2, s3] = self.span_index(punct.span());
                    let spacing = match punct.spacing() {
                        Spacing::Joint => wire::JOINT,
                        _ => wire::ALONE,
                    };
                    // Punctuation characters are ASCII; the compiler makes no others.
                    let ch = punct.as_char() as u8;
                    self.bytes.extend_from_slice(&[wire::PUNCT, s0, s1, s2, s3, ch, spacing]);
                }
                TokenTree::Literal(literal) => {
                    let [s0, s1, s2, s3] = self.span_index(literal.span());
                    self.bytes.extend_from_slice(&[wire::LITERAL, s0, s1, s2, s3]);
                    let text = self.display(&literal);
                    *self.leaves.last_mut().expect("the literal's span") =
                        InputLeaf::Literal(literal, text);
                }
            }
        }
    }

    /// The index `span` gets in the table, as the wire writes it: a record written in one piece
    /// grows the buffer once.
    fn span_index(&mut self, span: Span) -> [u8; 4] {
        let index = self.spans.len();
        if index >= wire::MAX_INPUT_SPANS as usize {
            panic!("faultweave: too many tokens in one derive input");
        }
        self.spans.push(span);
        self.leaves.push(InputLeaf::Other);
        (index as u32).to_le_bytes()
    }

    /// The input leaf at the index that span value `span` names, when its text is `text`: none
    /// for a reserved site or an index past the table.
    fn leaf(&self, span: u32, text: &str) -> Option<&InputLeaf> {
        let index = (span & !wire::LOCATED) as usize;
        if span >= wire::MIXED_SITE || index >= self.leaves.len() {
            return None;
        }
        let leaf = &self.leaves[index];
        match leaf {
            InputLeaf::Ident(_, written) | InputLeaf::Literal(_, written)
                if &self.bytes[written.clone()] == text.as_bytes() =>
            {
                Some(leaf)
            }
            _ => None,
        }
    }

    /// A token's text, formatted straight into the buffer behind its length: no string per token.
    /// Returns where the text lies in the buffer.
    fn display<T: std::fmt::Display>(&mut self, token: &T) -> std::ops::Range<usize> {
        let at = self.bytes.len();
        self.u32(0);
        std::fmt::write(&mut Sink(&mut self.bytes), format_args!("{}", token))
            .expect("writing to a vector");
        let len = self.bytes.len() - at - 4;
        if len > u32::MAX as usize {
            panic!("faultweave: token text too long");
        }
        self.bytes[at..at + 4].copy_from_slice(&(len as u32).to_le_bytes());
        at + 4..self.bytes.len()
    }

    fn u32(&mut self, value: u32) {
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }
}

/// Formatting into the encoder's buffer, as `fmt::Write` directly: through `io::Write` each piece
/// would pass an adapter that keeps an I/O error it never has.
struct Sink<'a>(&'a mut Vec<u8>);

impl std::fmt::Write for Sink<'_> {
    fn write_str(&mut self, text: &str) -> std::fmt::Result {
        self.0.extend_from_slice(text.as_bytes());
        Ok(())
    }
}

/// Rebuilds the core's answer. The core only sends well-formed buffers; anything else is a bug
/// in it, reported as a panic that names what was wrong.
struct Decoder<'a> {
    bytes: &'a [u8],
    pos: usize,
    input: &'a Encoder,
    spans: &'a [Span],
    /// The located spans made so far, by input span: each is a call into the compiler, and the
    /// derive's bindings and `self` repeat the same few.
    located: Vec<Option<Span>>,
    call_site: Span,
    /// The streams still open keep what they hold so far on two stacks, innermost on top, so
    /// that no group needs buffers of its own. `trees`: the single trees not joined yet.
    trees: Vec<TokenTree>,
    /// Joined already, in order: runs of single trees (one call each) and lexed text.
    pieces: Vec<TokenStream>,
}

/// A group whose closing record has not been read yet.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    content: Level,
}

/// Where a stream still open begins on the decoder's two stacks.
#[derive(Clone, Copy)]
struct Level {
    trees: usize,
    pieces: usize,
}

impl<'a> Decoder<'a> {
    fn new(bytes: &'a [u8], input: &'a Encoder) -> Decoder<'a> {
        let spans: &'a [Span] = &input.spans;
        Decoder {
            bytes,
            pos: 0,
            input,
            spans,
            located: vec![None; spans.len()],
            call_site: Span::call_site(),
            trees: Vec::with_capacity(64),
            pieces: Vec::with_capacity(16),
        }
    }

    fn stream(mut self) -> TokenStream {
        let mut open: Vec<OpenGroup> = Vec::with_capacity(16);
        let top = self.level();
        while self.pos < self.bytes.len() {
            let tag = self.u8();
            let tree = match tag {
                wire::TEXT => {
                    let level = match open.last() {
                        Some(group) => group.content,
                        None => top,
                    };
                    let text = self.text();
                    let Ok(stream) = text.parse::<TokenStream>() else {
                        self.malformed(&format!("text that does not lex: {}", text))
                    };
                    self.join_trees(level);
                    self.pieces.push(stream);
                    continue;
                }
                wire::GROUP_OPEN => {
                    let delimiter = match self.u8() {
                        wire::PARENTHESIS => Delimiter::Parenthesis,
                        wire::BRACE => Delimiter::Brace,
                        wire::BRACKET => Delimiter::Bracket,
                        wire::NONE => Delimiter::None,
                        other => self.malformed(&format!("delimiter {}", other)),
                    };
                    let span = self.span();
                    open.push(OpenGroup { delimiter, span, content: self.level() });
                    continue;
                }
                wire::GROUP_CLOSE => {
                    let Some(done) = open.pop() else {
                        self.malformed("group close without a group")
                    };
                    let content = self.finish(done.content);
                    let mut group = Group::new(done.delimiter, content);
                    group.set_span(done.span);
                    TokenTree::Group(group)
                }
                wire::IDENT => {
                    let span = self.u32();
                    let text = self.text();
                    TokenTree::Ident(self.ident(span, text))
                }
                wire::PUNCT => {
                    let span = self.span();
                    let (ch, spacing) = self.punct();
                    let mut punct = Punct::new(ch, spacing);
                    punct.set_span(span);
                    TokenTree::Punct(punct)
                }
                wire::LITERAL => {
                    let span = self.u32();
                    let text = self.text();
                    TokenTree::Literal(self.literal(span, text))
                }
                other => self.malformed(&format!("tag {}", other)),
            };
            self.trees.push(tree);
        }
        if !open.is_empty() {
            self.malformed("unclosed group");
        }
        self.finish(top)
    }

    /// Where a stream opened now begins.
    fn level(&self) -> Level {
        Level { trees: self.trees.len(), pieces: self.pieces.len() }
    }

    /// Joins the trees of the stream that begins at `level`, read since its last piece, onto
    /// that piece, in place, or into its first piece.
    fn join_trees(&mut self, level: Level) {
        if self.trees.len() == level.trees {
            return;
        }
        let trees = self.trees.drain(level.trees..);
        if self.pieces.len() > level.pieces {
            self.pieces.last_mut().expect("a piece").extend(trees);
        } else {
            self.pieces.push(trees.collect());
        }
    }

    /// The stream that begins at `level`, taken off the stacks. Its later pieces are appended to
    /// its first, which the compiler extends in place rather than copying it into a new stream.
    fn finish(&mut self, level: Level) -> TokenStream {
        if self.pieces.len() == level.pieces {
            return self.trees.drain(level.trees..).collect();
        }
        self.join_trees(level);
        if self.pieces.len() == level.pieces + 1 {
            return self.pieces.pop().expect("one piece");
        }
        let mut pieces = self.pieces.drain(level.pieces..);
        let mut stream = pieces.next().expect("a first piece");
        stream.extend(pieces);
        stream
    }

    /// An ident record's ident: the input's own where the record repeats an input ident at its
    /// span or located there, else made anew.
    fn ident(&mut self, span: u32, text: &str) -> Ident {
        let input: &'a Encoder = self.input;
        if let Some(InputLeaf::Ident(ident, _)) = input.leaf(span, text) {
            return self.reuse(ident, span, Ident::set_span);
        }
        let span = self.resolve(span);
        match text.strip_prefix("r#") {
            Some(raw) => Ident::new_raw(raw, span),
            None => Ident::new(text, span),
        }
    }

    /// A copy of an input leaf for a record at span value `span`: moved to the located span it
    /// names, if it names one.
    fn reuse<T: Clone>(&mut self, leaf: &T, span: u32, set_span: fn(&mut T, Span)) -> T {
        let mut leaf = leaf.clone();
        if span & wire::LOCATED != 0 {
            set_span(&mut leaf, self.resolve(span));
        }
        leaf
    }

    /// A literal record's literal: the input's own where the record repeats an input literal at
    /// its span or located there, an unsuffixed decimal integer (a tuple field's index) made
    /// directly, anything else lexed by the compiler. Only the last is a call into the compiler.
    fn literal(&mut self, span: u32, text: &str) -> Literal {
        let input: &'a Encoder = self.input;
        if let Some(InputLeaf::Literal(literal, _)) = input.leaf(span, text) {
            return self.reuse(literal, span, Literal::set_span);
        }
        let mut literal = match unsuffixed_integer(text) {
            Some(value) => Literal::u64_unsuffixed(value),
            None => match text.parse::<Literal>() {
                Ok(literal) => literal,
                Err(_) => self.malformed(&format!("literal `{}`", text)),
            },
        };
        literal.set_span(self.resolve(span));
        literal
    }

    fn punct(&mut self) -> (char, Spacing) {
        let ch = self.u8();
        let spacing = match self.u8() {
            wire::ALONE => Spacing::Alone,
            wire::JOINT => Spacing::Joint,
            other => self.malformed(&format!("spacing {}", other)),
        };
        if !ch.is_ascii_punctuation() {
            self.malformed(&format!("punctuation byte {}", ch));
        }
        (char::from(ch), spacing)
    }

    fn take(&mut self, n: usize) -> &'a [u8] {
        let bytes: &'a [u8] = self.bytes;
        if n > bytes.len() - self.pos {
            self.malformed("truncated record");
        }
        let start = self.pos;
        self.pos += n;
        &bytes[start..self.pos]
    }

    fn u8(&mut self) -> u8 {
        if self.pos == self.bytes.len() {
            self.malformed("truncated record");
        }
        self.pos += 1;
        self.bytes[self.pos - 1]
    }

    fn u32(&mut self) -> u32 {
        let at = self.pos;
        if self.bytes.len() - at < 4 {
            self.malformed("truncated record");
        }
        self.pos = at + 4;
        let bytes = &self.bytes[at..at + 4];
        u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]])
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32() as usize;
        let bytes = self.take(len);
        if bytes.is_ascii() {
            // SAFETY: ASCII is UTF-8. Nearly every text is ASCII, and this test is the cheaper one.
            return unsafe { std::str::from_utf8_unchecked(bytes) };
        }
        match std::str::from_utf8(bytes) {
            Ok(text) => text,
            Err(_) => self.malformed("text that is not UTF-8"),
        }
    }

    fn span(&mut self) -> Span {
        let value = self.u32();
        self.resolve(value)
    }

    fn resolve(&mut self, value: u32) -> Span {
        // Most records are at the call site; asking the bridge for it each time costs a lookup.
        if value == wire::CALL_SITE {
            return self.call_site;
        }
        match resolve_span(value, self.spans, &mut self.located) {
            Some(span) => span,
            None => self.malformed(&format!("span {:#x}", value)),
        }
    }

    fn malformed(&self, what: &str) -> ! {
        panic!("faultweave: malformed answer from the derive core at byte {}: {}", self.pos, what)
    }
}

/// What span `value` names (wire.h): a reserved site, an input span, or the call site located at
/// an input span, made once per input span and kept in `located` (as long as `spans`); `None`
/// for an index past the table.
fn resolve_span<S: SpanLike>(value: u32, spans: &[S], located: &mut [Option<S>]) -> Option<S> {
    if value == wire::CALL_SITE {
        return Some(S::call_site());
    }
    if value == wire::MIXED_SITE {
        return Some(S::mixed_site());
    }
    let index = (value & !wire::LOCATED) as usize;
    if index >= spans.len() || index >= located.len() {
        return None;
    }
    if value & wire::LOCATED == 0 {
        return Some(spans[index]);
    }
    if let Some(made) = located[index] {
        return Some(made);
    }
    let made = S::call_site().located_at(spans[index]);
    located[index] = Some(made);
    Some(made)
}

/// The value of `text` when it is an unsuffixed decimal integer as the compiler writes one (`0`,
/// `17`: digits only, no leading zero), which `Literal::u64_unsuffixed` makes the same.
fn unsuffixed_integer(text: &str) -> Option<u64> {
    let bytes = text.as_bytes();
    // Nineteen digits always fit.
    if bytes.is_empty() || bytes.len() > 19 || (bytes[0] == b'0' && bytes.len() > 1) {
        return None;
    }
    let mut value = 0;
    for &byte in bytes {
        if !byte.is_ascii_digit() {
            return None;
        }
        value = value * 10 + u64::from(byte - b'0');
    }
    Some(value)
}

/// The span operations `resolve_span` needs, so that its reading of the span values can be
/// tested outside a macro call, where the compiler's spans do not exist.
trait SpanLike: Copy {
    fn call_site() -> Self;
    fn mixed_site() -> Self;
    fn located_at(self, at: Self) -> Self;
}

impl SpanLike for Span {
    fn call_site() -> Span {
        Span::call_site()
    }
    fn mixed_site() -> Span {
        Span::mixed_site()
    }
    fn located_at(self, at: Span) -> Span {
        Span::located_at(&self, at)
    }
}

#[cfg(test)]
mod tests {
    use super::{resolve_span, unsuffixed_integer, wire, SpanLike};

    /// A span as the decoder would build it: what it is, and for a located one, where it shows.
    #[derive(Clone, Copy, Debug, PartialEq)]
    enum Fake {
        CallSite,
        MixedSite,
        Input(u32),
        CallSiteAt(u32),
    }

    impl SpanLike for Fake {
        fn call_site() -> Fake {
            Fake::CallSite
        }
        fn mixed_site() -> Fake {
            Fake::MixedSite
        }
        fn located_at(self, at: Fake) -> Fake {
            match (self, at) {
                (Fake::CallSite, Fake::Input(i)) => Fake::CallSiteAt(i),
                other => panic!("only the call site is located at input spans: {:?}", other),
            }
        }
    }

    #[test]
    fn span_values_follow_the_wire_convention() {
        let spans = [Fake::Input(0), Fake::Input(1), Fake::Input(2)];
        let cases = [
            (0xFFFF_FFFF, Some(Fake::CallSite)),
            (0xFFFF_FFFE, Some(Fake::MixedSite)),
            (0, Some(Fake::Input(0))),
            (2, Some(Fake::Input(2))),
            (3, None),
            (0x7FFF_FFFD, None),
            (0x8000_0000, Some(Fake::CallSiteAt(0))),
            (0x8000_0002, Some(Fake::CallSiteAt(2))),
            (0x8000_0003, None),
            (0xFFFF_FFFD, None),
        ];
        let mut located = [None; 3];
        for (value, expected) in cases {
            assert_eq!(resolve_span(value, &spans, &mut located), expected, "{:#x}", value);
        }
        // Made once, then reused: the cache holds what was made.
        assert_eq!(located, [Some(Fake::CallSiteAt(0)), None, Some(Fake::CallSiteAt(2))]);
        assert_eq!(wire::MAX_INPUT_SPANS | wire::LOCATED, wire::MIXED_SITE);
    }

    #[test]
    fn only_plain_decimal_integers_are_made_directly() {
        let cases = [
            ("0", Some(0)),
            ("7", Some(7)),
            ("1234567890123456789", Some(1_234_567_890_123_456_789)),
            ("9999999999999999999", Some(9_999_999_999_999_999_999)),
            ("10000000000000000000", None),
            ("", None),
            ("00", None),
            ("07", None),
            ("1_000", None),
            ("1u8", None),
            ("0x1", None),
            ("1.5", None),
            ("-1", None),
            ("\"1\"", None),
        ];
        for (text, expected) in cases {
            assert_eq!(unsuffixed_integer(text), expected, "{:?}", text);
        }
    }
}
