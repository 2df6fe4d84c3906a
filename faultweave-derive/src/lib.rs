//! The derive macro of `faultweave`. The derive itself is C++ (see `core/`); this file is the
//! Rust half of the token bridge: it encodes the input tokens into the wire format of
//! `core/src/wire.h`, keeping every span in a table the core refers to by index, calls the core,
//! and rebuilds the answer as compiler tokens with the spans looked up again.
//!
//! Users depend on the `faultweave` crate, which re-exports this derive.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

mod wire {
    pub const GROUP_OPEN: u8 = 0;
    pub const GROUP_CLOSE: u8 = 1;
    pub const IDENT: u8 = 2;
    pub const PUNCT: u8 = 3;
    pub const LITERAL: u8 = 4;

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

    /// Options word: the generated code may use the unstable error API (`provide`).
    pub const OPTION_PROVIDE: u32 = 1;
    pub const OPTIONS: u32 = if cfg!(faultweave_nightly) { OPTION_PROVIDE } else { 0 };

    pub const STATUS_OK: i32 = 0;
    pub const STATUS_INTERNAL_ERROR: i32 = 1;
}

extern "C" {
    fn faultweave_derive_error(
        input: *const u8,
        input_len: usize,
        options: u32,
        output: *mut *mut u8,
        output_len: *mut usize,
    ) -> i32;
    fn faultweave_free(buffer: *mut u8, len: usize);
}

/// Derives `std::error::Error`, and `Display` and `From` where the helper attributes ask for
/// them. Documented in the `faultweave` crate, which re-exports it.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let mut encoder = Encoder::default();
    encoder.stream(input);
    let answer = CoreAnswer::call(&encoder.bytes);
    match answer.status {
        wire::STATUS_OK => Decoder::new(answer.bytes(), &encoder.spans).stream(),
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

/// The core's output buffer, released with `faultweave_free` however decoding ends.
struct CoreAnswer {
    status: i32,
    ptr: *mut u8,
    len: usize,
}

impl CoreAnswer {
    fn call(input: &[u8]) -> CoreAnswer {
        let mut answer = CoreAnswer { status: 0, ptr: std::ptr::null_mut(), len: 0 };
        // SAFETY: `input` is valid for `input.len()` bytes for the whole call; the core writes a
        // buffer it allocated (or null) and its length through the two out-pointers.
        answer.status = unsafe {
            faultweave_derive_error(
                input.as_ptr(),
                input.len(),
                wire::OPTIONS,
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

impl Drop for CoreAnswer {
    fn drop(&mut self) {
        if !self.ptr.is_null() {
            // SAFETY: the buffer came from the core and is freed exactly once.
            unsafe { faultweave_free(self.ptr, self.len) }
        }
    }
}

#[derive(Default)]
struct Encoder {
    bytes: Vec<u8>,
    spans: Vec<Span>,
}

impl Encoder {
    fn stream(&mut self, stream: TokenStream) {
        for tree in stream {
            match tree {
                TokenTree::Group(group) => {
                    self.bytes.push(wire::GROUP_OPEN);
                    self.bytes.push(match group.delimiter() {
                        Delimiter::Parenthesis => wire::PARENTHESIS,
                        Delimiter::Brace => wire::BRACE,
                        Delimiter::Bracket => wire::BRACKET,
                        Delimiter::None => wire::NONE,
                    });
                    self.span(group.span());
                    self.span(group.span_open());
                    self.span(group.span_close());
                    self.stream(group.stream());
                    self.bytes.push(wire::GROUP_CLOSE);
                }
                TokenTree::Ident(ident) => {
                    self.bytes.push(wire::IDENT);
                    self.span(ident.span());
                    self.text(&ident.to_string());
                }
                TokenTree::Punct(punct) => {
                    self.bytes.push(wire::PUNCT);
                    self.span(punct.span());
                    // Punctuation characters are ASCII; the compiler makes no others.
                    self.bytes.push(punct.as_char() as u8);
                    self.bytes.push(match punct.spacing() {
                        Spacing::Joint => wire::JOINT,
                        _ => wire::ALONE,
                    });
                }
                TokenTree::Literal(literal) => {
                    self.bytes.push(wire::LITERAL);
                    self.span(literal.span());
                    self.text(&literal.to_string());
                }
            }
        }
    }

    fn span(&mut self, span: Span) {
        let index = u32::try_from(self.spans.len())
            .ok()
            .filter(|&index| index < wire::MAX_INPUT_SPANS)
            .expect("faultweave: too many tokens in one derive input");
        self.spans.push(span);
        self.u32(index);
    }

    fn text(&mut self, text: &str) {
        let len = u32::try_from(text.len()).expect("faultweave: token text too long");
        self.u32(len);
        self.bytes.extend_from_slice(text.as_bytes());
    }

    fn u32(&mut self, value: u32) {
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }
}

/// Rebuilds the core's answer. The core only sends well-formed buffers; anything else is a bug
/// in it, reported as a panic that names what was wrong.
struct Decoder<'a> {
    bytes: &'a [u8],
    pos: usize,
    spans: &'a [Span],
}

/// A group whose closing record has not been read yet.
struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    content: Builder,
}

/// The trees of one stream as they are decoded: single trees, and streams lexed in one piece.
#[derive(Default)]
struct Builder {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Builder {
    fn push_tree(&mut self, tree: TokenTree) {
        self.trees.push(tree);
    }

    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            self.streams.push(self.trees.drain(..).collect());
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            self.streams.push(self.trees.into_iter().collect());
        }
        self.streams.into_iter().collect()
    }
}

/// Consecutive identifiers, punctuation and literals at the call site, kept as source text.
/// Every token handed to the compiler is a call into it, so a run of generated tokens (most of
/// the output) is turned into compiler tokens by one `from_str` instead; tokens lexed that way
/// carry the call-site span, as they would have had anyway.
#[derive(Default)]
struct TextRun {
    text: String,
    // Trailing punctuation characters that are joint to the token after the run: lexed alone,
    // they would lose that spacing, so they are made one by one.
    joint_tail: usize,
}

impl TextRun {
    fn push(&mut self, token: &str, joint: bool) {
        if !self.text.is_empty() && self.joint_tail == 0 {
            self.text.push(' ');
        }
        self.text.push_str(token);
        self.joint_tail = if joint { self.joint_tail + 1 } else { 0 };
    }

    fn flush(&mut self, into: &mut Builder) {
        let tail_start = self.text.len() - self.joint_tail;
        let tail: String = self.text.split_off(tail_start);
        if !self.text.trim().is_empty() {
            let stream: TokenStream = match self.text.parse() {
                Ok(stream) => stream,
                Err(_) => panic!("faultweave: generated tokens do not lex: {}", self.text),
            };
            into.push_stream(stream);
        }
        for ch in tail.chars() {
            into.push_tree(TokenTree::Punct(Punct::new(ch, Spacing::Joint)));
        }
        self.text.clear();
        self.joint_tail = 0;
    }
}

impl<'a> Decoder<'a> {
    fn new(bytes: &'a [u8], spans: &'a [Span]) -> Decoder<'a> {
        Decoder { bytes, pos: 0, spans }
    }

    fn stream(mut self) -> TokenStream {
        let mut open: Vec<OpenGroup> = Vec::new();
        let mut top = Builder::default();
        let mut run = TextRun::default();
        while self.pos < self.bytes.len() {
            let tag = self.u8();
            if let Some((text, joint)) = self.call_site_leaf(tag) {
                run.push(text, joint);
                continue;
            }
            run.flush(open.last_mut().map_or(&mut top, |group| &mut group.content));
            let tree = match tag {
                wire::GROUP_OPEN => {
                    let delimiter = match self.u8() {
                        wire::PARENTHESIS => Delimiter::Parenthesis,
                        wire::BRACE => Delimiter::Brace,
                        wire::BRACKET => Delimiter::Bracket,
                        wire::NONE => Delimiter::None,
                        other => self.malformed(&format!("delimiter {}", other)),
                    };
                    let span = self.span();
                    // The compiler derives the delimiters' spans from the group's own span.
                    let _open = self.span();
                    let _close = self.span();
                    open.push(OpenGroup { delimiter, span, content: Builder::default() });
                    continue;
                }
                wire::GROUP_CLOSE => {
                    let Some(done) = open.pop() else {
                        self.malformed("group close without a group")
                    };
                    let mut group = Group::new(done.delimiter, done.content.finish());
                    group.set_span(done.span);
                    TokenTree::Group(group)
                }
                wire::IDENT => {
                    let span = self.span();
                    let text = self.text();
                    TokenTree::Ident(match text.strip_prefix("r#") {
                        Some(raw) => Ident::new_raw(raw, span),
                        None => Ident::new(text, span),
                    })
                }
                wire::PUNCT => {
                    let span = self.span();
                    let (ch, spacing) = self.punct();
                    let mut punct = Punct::new(ch, spacing);
                    punct.set_span(span);
                    TokenTree::Punct(punct)
                }
                wire::LITERAL => {
                    let span = self.span();
                    let text = self.text();
                    let Ok(mut literal) = text.parse::<Literal>() else {
                        self.malformed(&format!("literal `{}`", text))
                    };
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                other => self.malformed(&format!("tag {}", other)),
            };
            match open.last_mut() {
                Some(group) => group.content.push_tree(tree),
                None => top.push_tree(tree),
            }
        }
        if !open.is_empty() {
            self.malformed("unclosed group");
        }
        run.flush(&mut top);
        top.finish()
    }

    /// For an identifier, punctuation or literal record at the call site: consumes it and gives
    /// its source text and whether it is joint punctuation. Otherwise consumes nothing.
    fn call_site_leaf(&mut self, tag: u8) -> Option<(&'a str, bool)> {
        if !matches!(tag, wire::IDENT | wire::PUNCT | wire::LITERAL) {
            return None;
        }
        let start = self.pos;
        if self.u32() != wire::CALL_SITE {
            self.pos = start;
            return None;
        }
        match tag {
            wire::PUNCT => {
                let at = self.pos;
                let (_, spacing) = self.punct();
                let text = std::str::from_utf8(&self.bytes[at..at + 1]).expect("ASCII punctuation");
                Some((text, spacing == Spacing::Joint))
            }
            _ => Some((self.text(), false)),
        }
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
        match bytes.get(self.pos..).and_then(|rest| rest.get(..n)) {
            Some(taken) => {
                self.pos += n;
                taken
            }
            None => self.malformed("truncated record"),
        }
    }

    fn u8(&mut self) -> u8 {
        self.take(1)[0]
    }

    fn u32(&mut self) -> u32 {
        let bytes = self.take(4);
        u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]])
    }

    fn text(&mut self) -> &'a str {
        let len = self.u32() as usize;
        let bytes = self.take(len);
        match std::str::from_utf8(bytes) {
            Ok(text) => text,
            Err(_) => self.malformed("text that is not UTF-8"),
        }
    }

    fn span(&mut self) -> Span {
        match self.u32() {
            wire::CALL_SITE => Span::call_site(),
            wire::MIXED_SITE => Span::mixed_site(),
            value => match self.spans.get((value & !wire::LOCATED) as usize) {
                // Names the derive introduces resolve at the call site, wherever the input
                // span they point at came from.
                Some(span) if value & wire::LOCATED != 0 => Span::call_site().located_at(*span),
                Some(span) => *span,
                None => self.malformed(&format!("span index {}", value)),
            },
        }
    }

    fn malformed(&self, what: &str) -> ! {
        panic!("faultweave: malformed answer from the derive core at byte {}: {}", self.pos, what)
    }
}
