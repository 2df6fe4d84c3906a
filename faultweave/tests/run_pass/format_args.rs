// Display attributes with arguments of their own: positional and named arguments, and the member
// shorthands `.name`, `.N` and `.N.M` that read the error's fields inside those arguments.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use faultweave::Error;

#[derive(Error, Debug)]
#[error("{} {x}", a, x = b)]
struct OwnArgs {
    a: u8,
    b: &'static str,
}

// The attribute binds `a` itself, so `{a}` shows the argument, not the field.
#[derive(Error, Debug)]
#[error("{a} ({b})", a = "explicit")]
struct ExplicitNameWins {
    a: u8,
    b: u8,
}

#[derive(Error, Debug)]
#[error("{} items", .0.len())]
struct Len(Vec<u8>);

#[derive(Error, Debug)]
#[error("second is {}", .0.1)]
struct NestedTuple((u8, &'static str));

#[derive(Error, Debug)]
#[error("{} chars in {name}", .name.len())]
struct NamedShorthand {
    name: String,
}

#[derive(Error, Debug)]
#[error("{sum} = {0} + {1}", sum = .0 + .1)]
struct Sum(u32, u32);

#[derive(Error, Debug)]
#[error("{}", describe(.1, *.0))]
struct InCall(u8, String);

#[derive(Error, Debug)]
#[error("{} {}", [.0, .1][*.2], if .2 > &0 { "second" } else { "first" })]
struct InGroups(u8, u8, usize);

#[derive(Error, Debug)]
#[error("{:?} {}", -.0, !.1)]
struct Unary(i8, bool);

// `{0}` is a field here, while `{}` takes the first positional argument.
#[derive(Error, Debug)]
#[error("{0} and {}", .1)]
struct FieldBesidePositional(u8, u8);

// A trailing comma after the attribute's own arguments is not doubled by the appended ones.
#[derive(Error, Debug)]
#[error("{a} {}", .b,)]
struct TrailingComma {
    a: u8,
    b: u8,
}

#[derive(Error, Debug)]
#[error("{}", .r#type)]
struct RawShorthand {
    r#type: &'static str,
}

// A dot after another expression is ordinary field access.
#[derive(Error, Debug)]
#[error("{}", pair().0)]
struct NotAShorthand;

#[derive(Error, Debug)]
#[error("{:>width$}|{:.*}", .0, *.1, .2, width = *.3)]
struct RuntimeWidth(&'static str, usize, f64, usize);

#[derive(Error, Debug)]
#[error(
    "{:?} {} {}",
    vec![.0, .1],
    (0..1).map(|_| .0 + 1).sum::<u8>(),
    match .1 { 0 => "zero", _ => "other" },
)]
struct MacroClosureMatch(u8, u8);

#[derive(Error, Debug)]
#[error("{x}", x = .0.1.0)]
struct Deep(((), (char, ())));

#[derive(Error, Debug)]
enum Variants {
    #[error("{} of {total}", .done, total = .done + .left)]
    Progress { done: u32, left: u32 },
    #[error("{}-{}", .0.0, .1.len())]
    Tuple((char, char), Vec<()>),
}

fn describe(text: &str, code: u8) -> String {
    format!("<{code}:{text}>")
}

fn pair() -> (&'static str, u8) {
    ("from a call", 0)
}

#[test]
fn arguments_and_shorthands() {
    let cases = [
        (OwnArgs { a: 1, b: "two" }.to_string(), "1 two"),
        (ExplicitNameWins { a: 9, b: 2 }.to_string(), "explicit (2)"),
        (Len(vec![1, 2, 3]).to_string(), "3 items"),
        (NestedTuple((4, "z")).to_string(), "second is z"),
        (NamedShorthand { name: "word".to_owned() }.to_string(), "4 chars in word"),
        (Sum(2, 3).to_string(), "5 = 2 + 3"),
        (InCall(6, "six".to_owned()).to_string(), "<6:six>"),
        (InGroups(10, 20, 1).to_string(), "20 second"),
        (InGroups(10, 20, 0).to_string(), "10 first"),
        (Unary(5, false).to_string(), "-5 true"),
        (FieldBesidePositional(1, 2).to_string(), "1 and 2"),
        (TrailingComma { a: 3, b: 4 }.to_string(), "3 4"),
        (RawShorthand { r#type: "raw" }.to_string(), "raw"),
        (NotAShorthand.to_string(), "from a call"),
        (RuntimeWidth("ab", 2, 1.23456, 5).to_string(), "   ab|1.23"),
        (MacroClosureMatch(4, 0).to_string(), "[4, 0] 5 zero"),
        (MacroClosureMatch(4, 2).to_string(), "[4, 2] 5 other"),
        (Deep(((), ('d', ()))).to_string(), "d"),
        (Variants::Progress { done: 3, left: 7 }.to_string(), "3 of 10"),
        (Variants::Tuple(('x', 'y'), vec![(); 2]).to_string(), "x-2"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
    assert_eq!(pair().1, 0);
}
