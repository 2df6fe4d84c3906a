// Misuse of the derive must end in a compile error at the user's tokens. Each fixture in ui/ is
// compiled on its own and its diagnostics are compared with the .stderr file beside it; run with
// TRYBUILD=overwrite to regenerate those after a deliberate change, then review the diff.
#[test]
fn ui() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/ui/*.rs");
}
