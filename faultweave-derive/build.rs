//! Compiles the C++ core (every `.cpp` under `core/src`) into a static library linked into the
//! derive. This runs in every user's clean build, so it is tuned for build time.
//!
//! Most of the cost of a core translation unit is the standard headers that every file
//! includes, not the file itself. So the sources are spread over as many generated unity files
//! (each `#include`s a share of the sources) as cargo grants parallel jobs, up to
//! `MAX_UNITY_FILES`, and those are compiled in parallel through `cc`'s job pool: with many
//! cores this is as fast as one translation unit per file, with few it is two to three times
//! faster (see README, "Build time"). Sources that cannot share a translation unit (two files
//! defining the same internal helper) still build, one file at a time; the CMake build's
//! `faultweave_core_unity` target reports such clashes.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

const CORE_SRC: &str = "core/src";
const LIBRARY: &str = "faultweave_core";
const MAX_UNITY_FILES: usize = 8;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    // A directory makes cargo watch every file below it, so new sources and headers count too.
    println!("cargo:rerun-if-changed={}", CORE_SRC);
    probe_member_access();

    // Relative to the package directory, where cargo runs build scripts: `cc` then names each
    // object after the relative path, so equal file names in two directories do not clash.
    let src = PathBuf::from(CORE_SRC);
    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.sort();
    assert!(!sources.is_empty(), "no C++ sources found under {}", src.display());

    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(1);
    let unity_files = write_unity_files(&sources, jobs);
    if let Err(error) = base_build(&src).files(&unity_files).try_compile(LIBRARY) {
        println!(
            "cargo:warning=the C++ core does not build as unity files ({}); \
             compiling its files one by one",
            error
        );
        base_build(&src).files(&sources).compile(LIBRARY);
    }
}

fn base_build(src: &Path) -> cc::Build {
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .flag("-std=c++20")
        .include(src)
        .opt_level(2)
        .debug(false)
        // The core is kept warning-free by the CMake build; users need not see warnings.
        .warnings(false);
    build
}

fn collect_sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = fs::read_dir(dir)
        .unwrap_or_else(|error| panic!("cannot read {}: {}", dir.display(), error));
    for entry in entries {
        let path = entry.expect("readable directory entry").path();
        if path.is_dir() {
            collect_sources(&path, out);
        } else if path.extension().is_some_and(|ext| ext == "cpp") {
            out.push(path);
        }
    }
}

/// Writes one unity file per group of sources into OUT_DIR and returns their paths.
fn write_unity_files(sources: &[PathBuf], jobs: usize) -> Vec<PathBuf> {
    let here = env::current_dir().expect("current directory");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("set by cargo"));
    let count = jobs.clamp(1, MAX_UNITY_FILES);
    groups(sources, count)
        .iter()
        .enumerate()
        .map(|(index, group)| {
            let text: String = group
                .iter()
                .map(|source| format!("#include \"{}\"\n", here.join(source).display()))
                .collect();
            let path = out_dir.join(format!("faultweave_core_{}.cpp", index));
            fs::write(&path, text)
                .unwrap_or_else(|error| panic!("cannot write {}: {}", path.display(), error));
            path
        })
        .collect()
}

/// Splits the sources into at most `count` groups of about equal size in bytes (each file, the
/// largest first, into the lightest group so far), each group in sorted order. The same tree
/// and count always give the same groups.
fn groups(sources: &[PathBuf], count: usize) -> Vec<Vec<PathBuf>> {
    let mut by_size: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|source| (fs::metadata(source).map_or(0, |meta| meta.len()), source))
        .collect();
    by_size.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut groups: Vec<(u64, Vec<PathBuf>)> = vec![(0, Vec::new()); count.min(sources.len())];
    for (size, source) in by_size {
        let lightest = groups.iter_mut().min_by_key(|group| group.0).expect("a group");
        lightest.0 += size;
        lightest.1.push(source.clone());
    }
    groups
        .into_iter()
        .map(|(_, mut group)| {
            group.sort();
            group
        })
        .collect()
}

/// The derive runs on the user's compiler: it generates `provide` methods only where that compiler
/// accepts the unstable `error_generic_member_access` API (a nightly one, or a stable one run with
/// `RUSTC_BOOTSTRAP=1`), which the runtime crate's build script probes the same way.
fn probe_member_access() {
    const PROBE: &str = "#![feature(error_generic_member_access)]\n\
        use std::backtrace::Backtrace;\n\
        pub fn probe<'a>(e: &'a dyn std::error::Error, b: &'a Backtrace, \
        r: &mut std::error::Request<'a>) { e.provide(r); r.provide_ref::<Backtrace>(b); }\n";
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(faultweave_nightly)");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("set by cargo"));
    let probe = out_dir.join("probe_member_access.rs");
    if fs::write(&probe, PROBE).is_err() {
        return;
    }
    let mut cmd = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
    cmd.args(["--edition=2021", "--crate-type=lib", "--crate-name=faultweave_derive_probe"])
        .args(["--emit=metadata", "--cap-lints=allow", "--out-dir"])
        .arg(&out_dir)
        .arg(&probe);
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    cmd.stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    if matches!(cmd.status(), Ok(status) if status.success()) {
        println!("cargo:rustc-cfg=faultweave_nightly");
    }
}
