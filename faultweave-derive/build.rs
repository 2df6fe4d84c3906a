//! Compiles the C++ core (every `.cpp` under `core/src` but the few only its tests use) into a
//! static library linked into the derive. This runs in every user's clean build, so it is tuned
//! for build time.
//!
//! A derive runs inside the compiler, so this library is always built for the host. The script
//! finds the host's C++ compiler and archiver itself, from the variables C and C++ build scripts
//! conventionally read (`CXX`, `CXXFLAGS`, `AR`, `CXXSTDLIB`, each also per target and with a
//! `HOST_` prefix), and needs no build dependency: nothing has to be built before it can start.
//! The compiles run as parallel child processes: one on the script's own job token, each of the
//! others on a token of cargo's job server, read from the pipe cargo passes down. The sources are
//! spread over generated unity files (each `#include`s a share of them), balanced by the measured
//! cost of each file in `core/unit-costs.txt` (re-measured with `scripts/measure-core-cost
//! --write`), as many as lower the longest unit's time, never more than cargo's `NUM_JOBS`.
//! Sources that cannot share a translation unit (two files defining the same internal helper)
//! still build, one file at a time; the CMake build's `faultweave_core_unity` target reports
//! such clashes.

use std::env;
use std::fs;
use std::io::{self, Read, Write};
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};

const CORE_SRC: &str = "core/src";
const COST_TABLE: &str = "core/unit-costs.txt";
const LIBRARY: &str = "faultweave_core";
const MAX_UNITS: usize = 15;
/// Sources that only the core's tests, fuzzers and benchmarks use: the full lexer, its source map
/// and reading answers back with it. The derive gets tokens, not text, so it never calls them,
/// and leaving them out saves users' builds their compile.
const NOT_IN_DERIVE: [&str; 3] = ["token/lexer.cpp", "token/source_map.cpp", "wire_read_back.cpp"];
// Measured (README, "Build time"): -O1 runs within a tenth of -O2 and compiles cheaper; -Og and
// -Os compile cheaper still but run a half slower, which every check of a crate with many error
// types pays; -O0 runs many times slower.
const OPT_LEVEL: &str = "1";

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    // The probe is a compiler run of its own: it runs while the core compiles.
    let probe = start_member_access_probe();
    compile_core();
    if probe.is_some_and(|mut probe| matches!(probe.wait(), Ok(status) if status.success())) {
        println!("cargo:rustc-cfg=faultweave_nightly");
    }
}

fn compile_core() {
    // A directory makes cargo watch every file below it, so new sources and headers count too.
    println!("cargo:rerun-if-changed={}", CORE_SRC);
    println!("cargo:rerun-if-changed={}", COST_TABLE);

    let src = PathBuf::from(CORE_SRC);
    let mut sources = Vec::new();
    collect_sources(&src, &mut sources);
    sources.retain(|source| !NOT_IN_DERIVE.iter().any(|skip| source == &src.join(skip)));
    sources.sort();
    assert!(!sources.is_empty(), "no C++ sources found under {}", src.display());

    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("set by cargo"));
    let jobs = env::var("NUM_JOBS").ok().and_then(|n| n.parse().ok()).unwrap_or(1);
    let costs = CostTable::read(Path::new(COST_TABLE));
    let units = write_unity_files(&sources, &costs, jobs, &out_dir);
    let toolchain = Toolchain::find(&src);
    let objects = match compile_all(&toolchain, &units, jobs, &out_dir) {
        Ok(objects) => objects,
        Err(error) => {
            explain_compiler_failure(&toolchain, &out_dir);
            println!(
                "cargo:warning=the C++ core does not build as unity files; compiling its files \
                 one by one"
            );
            let here = env::current_dir().expect("current directory");
            let files: Vec<PathBuf> = sources.iter().map(|source| here.join(source)).collect();
            compile_all(&toolchain, &files, jobs, &out_dir).unwrap_or_else(|again| {
                panic!("the C++ core does not compile:\n{}\n(as unity files: {})", again, error)
            })
        }
    };
    toolchain.archive(&objects, &out_dir);
}

/// The host's C++ compiler with the flags every core compile takes, its archiver, and the C++
/// standard library to link.
struct Toolchain {
    compiler: Vec<String>,
    archiver: Vec<String>,
    stdlib: Option<String>,
}

impl Toolchain {
    fn find(src: &Path) -> Toolchain {
        let target = env::var("TARGET").unwrap_or_default();
        let mut compiler = tool_words("CXX", &target, "c++");
        compiler.extend(
            [
                "-std=c++20",
                &format!("-O{}", OPT_LEVEL),
                // Linked into the derive, a shared library the compiler loads.
                "-fPIC",
                // Lets the linker drop what the derive never calls.
                "-ffunction-sections",
                "-fdata-sections",
                // The core is kept warning-free by the CMake build; users need not see warnings.
                "-w",
            ]
            .map(String::from),
        );
        compiler.push(format!("-I{}", src.display()));
        // The user's flags come last, so that they win.
        compiler.extend(tool_words("CXXFLAGS", &target, ""));
        let archiver = tool_words("AR", &target, "ar");
        let stdlib = match tool_var("CXXSTDLIB", &target) {
            Some(name) if name.is_empty() => None,
            Some(name) => Some(name),
            None if target.contains("apple") || target.contains("bsd") => Some("c++".into()),
            None => Some("stdc++".into()),
        };
        Toolchain { compiler, archiver, stdlib }
    }

    fn compile_command(&self) -> Command {
        let mut command = Command::new(&self.compiler[0]);
        command.args(&self.compiler[1..]);
        command
    }

    fn compiler_name(&self) -> &str {
        &self.compiler[0]
    }

    /// Archives the objects into the static library and tells cargo to link it, and the C++
    /// standard library after it.
    fn archive(&self, objects: &[PathBuf], out_dir: &Path) {
        let library = out_dir.join(format!("lib{}.a", LIBRARY));
        // `ar` adds to an existing archive: start afresh so that no stale object stays in it.
        let _ = fs::remove_file(&library);
        let mut command = Command::new(&self.archiver[0]);
        command.args(&self.archiver[1..]).arg("crs").arg(&library).args(objects);
        if let Err(error) = run(command) {
            panic!("cannot archive the C++ core with `{}`: {}", self.archiver.join(" "), error);
        }
        println!("cargo:rustc-link-search=native={}", out_dir.display());
        println!("cargo:rustc-link-lib=static={}", LIBRARY);
        if let Some(stdlib) = &self.stdlib {
            println!("cargo:rustc-link-lib={}", stdlib);
        }
    }
}

/// The variables a C++ build script conventionally reads for a tool, most specific first:
/// `NAME_<target>`, `NAME_<target with underscores>`, `HOST_NAME`, `NAME`. Every spelling is
/// watched, so that changing any of them rebuilds the core.
fn tool_var(name: &str, target: &str) -> Option<String> {
    let names = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, target.replace('-', "_")),
        format!("HOST_{}", name),
        name.to_string(),
    ];
    let mut found = None;
    for var in &names {
        println!("cargo:rerun-if-env-changed={}", var);
        if found.is_none() {
            found = env::var(var).ok();
        }
    }
    found
}

/// A tool variable's words: a program and its arguments (`ccache g++`, `clang++ -stdlib=libc++`),
/// or flags; `default` when the variable is unset or blank.
fn tool_words(name: &str, target: &str, default: &str) -> Vec<String> {
    let value = tool_var(name, target).filter(|value| !value.trim().is_empty());
    value.as_deref().unwrap_or(default).split_whitespace().map(String::from).collect()
}

/// Compiles each source into an object in `out_dir`, up to `jobs` at a time, the costliest
/// first (the sources come in that order). The compiles are child processes, started one after
/// the other and waited for in order; all but one hold a token of cargo's job server while they
/// run, when there is one. Returns the objects in the order of the sources.
fn compile_all(
    toolchain: &Toolchain,
    sources: &[PathBuf],
    jobs: usize,
    out_dir: &Path,
) -> Result<Vec<PathBuf>, String> {
    let job_server = JobServer::from_env();
    let mut objects = Vec::with_capacity(sources.len());
    let mut running: Vec<Compile> = Vec::new();
    let mut failures = Vec::new();
    for (index, source) in sources.iter().enumerate() {
        if running.len() >= jobs.max(1) {
            running.remove(0).finish(job_server.as_ref(), &mut failures);
        }
        let stem = source.file_stem().and_then(|s| s.to_str()).unwrap_or("unit");
        let object = out_dir.join(format!("{}_{}.o", index, stem));
        // One compile at a time runs on the token cargo gave this script; the others take one
        // from the job server. So no more are asked for than `jobs` less one, which the server
        // holds in all: a wait for one always ends, however long other crates keep theirs.
        let own = !running.iter().any(|compile| compile.own);
        let token = match &job_server {
            Some(server) if !own => server.acquire(),
            _ => None,
        };
        running.push(Compile::start(toolchain, source, &object, own, token));
        objects.push(object);
    }
    for compile in running {
        compile.finish(job_server.as_ref(), &mut failures);
    }
    if failures.is_empty() {
        Ok(objects)
    } else {
        Err(failures.join("\n"))
    }
}

/// One compile in flight, its diagnostics going to a file beside its object (a file rather than
/// a pipe, which could fill while an earlier compile is waited for).
struct Compile {
    source: PathBuf,
    log: PathBuf,
    child: Result<std::process::Child, String>,
    /// Runs on the script's own token.
    own: bool,
    token: Option<u8>,
}

impl Compile {
    fn start(
        toolchain: &Toolchain,
        source: &Path,
        object: &Path,
        own: bool,
        token: Option<u8>,
    ) -> Compile {
        let log = object.with_extension("log");
        let mut command = toolchain.compile_command();
        command.arg("-c").arg(source).arg("-o").arg(object).stdin(Stdio::null());
        let child = fs::File::create(&log)
            .map_err(|error| format!("cannot write {}: {}", log.display(), error))
            .and_then(|file| {
                command.stdout(Stdio::null()).stderr(file).spawn().map_err(|error| {
                    format!("cannot run {:?}: {}", command.get_program(), error)
                })
            });
        Compile { source: source.to_path_buf(), log, child, own, token }
    }

    fn finish(self, job_server: Option<&JobServer>, failures: &mut Vec<String>) {
        let status = self.child.and_then(|mut child| child.wait().map_err(|e| e.to_string()));
        if let (Some(server), Some(token)) = (job_server, self.token) {
            server.release(token);
        }
        match status {
            Ok(status) if status.success() => {}
            Ok(_) => failures.push(format!(
                "{}: {}",
                self.source.display(),
                fs::read_to_string(&self.log).unwrap_or_default()
            )),
            Err(error) => failures.push(format!("{}: {}", self.source.display(), error)),
        }
    }
}

/// Cargo's job server, as it hands it to build scripts on Linux: a pipe holding one byte per free
/// job. Taking a token for each extra compile keeps the compiles and the crates cargo builds
/// meanwhile within `-j` together, instead of adding up to `NUM_JOBS` processes on top of them.
/// Without one (another system, another kind of server), `NUM_JOBS` alone bounds the compiles.
struct JobServer {
    read: fs::File,
    write: fs::File,
}

impl JobServer {
    fn from_env() -> Option<JobServer> {
        let flags = env::var("CARGO_MAKEFLAGS").ok()?;
        let fds = flags.split_whitespace().find_map(|flag| {
            flag.strip_prefix("--jobserver-auth=").or_else(|| flag.strip_prefix("--jobserver-fds="))
        })?;
        let (read, write) = fds.split_once(',')?;
        // Opened again by name, which needs no unsafe code, and only when both descriptors
        // really are the same pipe, so that a stale number never reads some other file.
        let pipe = |fd: &str| {
            let path = PathBuf::from(format!("/proc/self/fd/{}", fd.parse::<u32>().ok()?));
            let target = fs::read_link(&path).ok()?;
            target.to_str()?.starts_with("pipe:").then_some((path, target))
        };
        let (read_path, read_pipe) = pipe(read)?;
        let (write_path, write_pipe) = pipe(write)?;
        if read_pipe != write_pipe {
            return None;
        }
        Some(JobServer {
            read: fs::File::open(read_path).ok()?,
            write: fs::OpenOptions::new().write(true).open(write_path).ok()?,
        })
    }

    /// Waits for a token; `None` when the pipe fails, and the compile then runs without one.
    fn acquire(&self) -> Option<u8> {
        let mut token = [0u8];
        (&self.read).read_exact(&mut token).ok().map(|()| token[0])
    }

    fn release(&self, token: u8) {
        // A token that cannot be handed back is lost to this build only; cargo goes on.
        let _ = (&self.write).write_all(&[token]);
    }
}

fn run(mut command: Command) -> Result<(), String> {
    match command.output() {
        Ok(Output { status, .. }) if status.success() => Ok(()),
        Ok(Output { stderr, .. }) => Err(String::from_utf8_lossy(&stderr).into_owned()),
        Err(error) => Err(format!("cannot run {:?}: {}", command.get_program(), error)),
    }
}

/// After a failed compile: stops the build with a clear message when the failure is the
/// compiler's (none found, or one without C++20), rather than a problem in one source.
fn explain_compiler_failure(toolchain: &Toolchain, out_dir: &Path) {
    let probe = out_dir.join("cxx20_probe.cpp");
    fs::write(&probe, "#include <concepts>\n#if __cplusplus < 202002L\n#error no C++20\n#endif\n")
        .expect("cannot write the C++20 probe");
    let mut command = toolchain.compile_command();
    command.arg("-fsyntax-only").arg(&probe);
    let problem = match command.output() {
        Ok(output) if output.status.success() => return,
        Ok(output) => format!(
            "`{}` does not compile C++20:\n{}",
            toolchain.compiler_name(),
            String::from_utf8_lossy(&output.stderr)
        ),
        Err(error) if error.kind() == io::ErrorKind::NotFound => {
            format!("no C++ compiler found (`{}` does not exist)", toolchain.compiler_name())
        }
        Err(error) => format!("cannot run `{}`: {}", toolchain.compiler_name(), error),
    };
    panic!(
        "faultweave-derive needs a C++20 compiler: {}\n\
         Install g++ 12 or clang++ 14 (or newer), or point CXX at one.",
        problem
    );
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

/// The measured compile cost of each source (milliseconds), and of what every unit pays once.
struct CostTable {
    base: u64,
    files: Vec<(PathBuf, u64)>,
}

impl CostTable {
    /// Reads lines of `<ms> <path below core/src>`; `<base>` names the per-unit cost. A missing
    /// or unreadable table leaves every file at the same cost.
    fn read(path: &Path) -> CostTable {
        let text = fs::read_to_string(path).unwrap_or_default();
        let mut table = CostTable { base: 0, files: Vec::new() };
        for line in text.lines().filter(|line| !line.trim_start().starts_with('#')) {
            let mut words = line.split_whitespace();
            let (Some(ms), Some(name)) = (words.next(), words.next()) else { continue };
            let Ok(ms) = ms.parse::<u64>() else { continue };
            if name == "<base>" {
                table.base = ms;
            } else {
                table.files.push((Path::new(CORE_SRC).join(name), ms));
            }
        }
        table
    }

    /// What a source adds to a unit beyond the shared part; a source not in the table counts as
    /// the mean of those that are.
    fn own_cost(&self, source: &Path) -> u64 {
        let own = |ms: u64| ms.saturating_sub(self.base).max(ms / 10).max(1);
        match self.files.iter().find(|(path, _)| path == source) {
            Some(&(_, ms)) => own(ms),
            None if self.files.is_empty() => 1,
            None => {
                let total: u64 = self.files.iter().map(|&(_, ms)| own(ms)).sum();
                total / self.files.len() as u64
            }
        }
    }
}

/// Writes one unity file per group of sources into `out_dir` and returns their paths, the
/// costliest first.
fn write_unity_files(
    sources: &[PathBuf],
    costs: &CostTable,
    jobs: usize,
    out_dir: &Path,
) -> Vec<PathBuf> {
    let here = env::current_dir().expect("current directory");
    groups(sources, costs, jobs.clamp(1, MAX_UNITS))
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

/// Splits the sources into groups by cost: each source, the costliest first, into the cheapest
/// group so far. Of the group counts up to `max`, takes the smallest whose costliest group is
/// within 5% of the best, since every extra unit pays the shared part again. Each group lists
/// its sources in sorted order; groups come costliest first. The same tree, table and `max`
/// always give the same groups.
fn groups(sources: &[PathBuf], costs: &CostTable, max: usize) -> Vec<Vec<PathBuf>> {
    let mut by_cost: Vec<(u64, &PathBuf)> =
        sources.iter().map(|source| (costs.own_cost(source), source)).collect();
    by_cost.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let split = |count: usize| {
        let mut groups: Vec<(u64, Vec<PathBuf>)> = vec![(costs.base, Vec::new()); count];
        for &(cost, source) in &by_cost {
            let cheapest = groups.iter_mut().min_by_key(|group| group.0).expect("a group");
            cheapest.0 += cost;
            cheapest.1.push(source.clone());
        }
        groups.retain(|group| !group.1.is_empty());
        groups
    };
    let longest = |groups: &[(u64, Vec<PathBuf>)]| groups.iter().map(|g| g.0).max().unwrap_or(0);
    let candidates: Vec<_> = (1..=max.min(sources.len())).map(split).collect();
    let best = candidates.iter().map(|groups| longest(groups)).min().unwrap_or(0);
    let mut chosen = candidates
        .into_iter()
        .find(|groups| longest(groups) * 100 <= best * 105)
        .expect("a grouping");
    chosen.sort_by_key(|group| std::cmp::Reverse(group.0));
    chosen
        .into_iter()
        .map(|(_, mut group)| {
            group.sort();
            group
        })
        .collect()
}

/// The derive runs on the user's compiler: it generates `provide` methods only where that compiler
/// accepts the unstable `error_generic_member_access` API (a nightly one, or a stable one run with
/// `RUSTC_BOOTSTRAP=1`), which the runtime crate's build script probes the same way. Starts the
/// probe's compile and returns it; its success means the API is there.
fn start_member_access_probe() -> Option<std::process::Child> {
    const PROBE: &str = "#![feature(error_generic_member_access)]\n\
        use std::backtrace::Backtrace;\n\
        pub fn probe<'a>(e: &'a dyn std::error::Error, b: &'a Backtrace, \
        r: &mut std::error::Request<'a>) { e.provide(r); r.provide_ref::<Backtrace>(b); }\n";
    println!("cargo:rerun-if-env-changed=RUSTC_BOOTSTRAP");
    println!("cargo:rustc-check-cfg=cfg(faultweave_nightly)");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("set by cargo"));
    let probe = out_dir.join("probe_member_access.rs");
    fs::write(&probe, PROBE).ok()?;
    let mut cmd = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()));
    cmd.args(["--edition=2021", "--crate-type=lib", "--crate-name=faultweave_derive_probe"])
        .args(["--emit=metadata", "--cap-lints=allow", "--out-dir"])
        .arg(&out_dir)
        .arg(&probe);
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        cmd.args(flags.split('\x1f').filter(|flag| !flag.is_empty()));
    }
    cmd.stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    cmd.spawn().ok()
}
