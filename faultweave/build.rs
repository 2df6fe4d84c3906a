//! Decides whether this compiler accepts the unstable `error_generic_member_access` API, which the
//! `provide` support rests on. A nightly compiler, or a stable one run with `RUSTC_BOOTSTRAP=1`,
//! compiles the probe and the crate gets `cfg(faultweave_nightly)`.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::PathBuf;
use std::process::{Command, Stdio};

// Uses exactly what the runtime crate and the generated `provide` methods use.
const PROBE: &str = r#"
#![feature(error_generic_member_access)]
use std::backtrace::Backtrace;
use std::error::{Error, Request};

pub fn probe<'a>(error: &'a dyn Error, backtrace: &'a Backtrace, request: &mut Request<'a>) {
    error.provide(request);
    request.provide_ref::<Backtrace>(backtrace);
}
"#;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(faultweave_nightly)");
    if compiler_accepts_probe() {
        println!("cargo:rustc-cfg=faultweave_nightly");
    }
}

fn compiler_accepts_probe() -> bool {
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let probe = out_dir.join("probe_member_access.rs");
    if fs::write(&probe, PROBE).is_err() {
        return false;
    }
    let rustc = env::var_os("RUSTC").unwrap_or_else(|| OsString::from("rustc"));
    let mut cmd = Command::new(rustc);
    cmd.args(["--edition=2021", "--crate-type=lib", "--crate-name=faultweave_probe"])
        .args(["--emit=metadata", "--cap-lints=allow"])
        .arg("--out-dir")
        .arg(&out_dir)
        .arg(&probe);
    if let Some(target) = env::var_os("TARGET") {
        cmd.arg("--target").arg(target);
    }
    // The flags the crate itself is built with, so that e.g. `-Zallow-features` is honoured.
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    cmd.stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    matches!(cmd.status(), Ok(status) if status.success())
}
