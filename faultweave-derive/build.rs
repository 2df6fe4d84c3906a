//! Compiles the C++ core (every `.cpp` under `core/src` but the few only its tests use) into a
//! static library linked into the derive, and the derive's token bridge (`src/bridge.rs`) into an
//! optimised library crate of its own, which cargo would otherwise build unoptimised in users'
//! dev builds, where it runs once per token of every expansion. When that compile fails, the
//! derive builds the bridge as a module instead. This runs in every user's clean build, so it is
//! tuned for build time.
//!
//! A derive runs inside the compiler, so this library is always built for the host. The script
//! finds the host's C++ compiler and archiver itself, from the variables C and C++ build scripts
//! conventionally read (`CXX`, `CXXFLAGS`, `AR`, `CXXSTDLIB`, each also per target and with a
//! `HOST_` prefix), and needs no build dependency: nothing has to be built before it can start.
//! The compiles run as parallel child processes: one on the script's own job token, each of the
//! others on a token of cargo's job server, read from the pipe cargo passes down, or in the slot
//! of a compile that has finished. The sources are spread over generated unity files (each
//! `#include`s a share of them), balanced by the measured cost that each file adds beyond its
//! headers, that a unit pays once for them, and of the bridge's compile, in `core/unit-costs.txt`
//! (re-measured with `scripts/measure-core-cost --write`), as many as lower the longest unit's
//! time, never more than cargo's `NUM_JOBS`.
//! Sources that cannot share a translation unit (two files defining the same internal helper)
//! still build, one file at a time; the CMake build's `faultweave_core_unity` target reports
//! such clashes.
//!
//! The compile of this script itself comes first in every clean build, unoptimised, so the
//! script is written to be cheap to compile: rustc generates code for every generic function
//! once per distinct type it is given, and that code generation was most of the compile. Hence
//! plain loops over short lists instead of iterator adapters and closures, insertion into sorted
//! position instead of the standard sort, groups as indices into the one list of sources, one
//! integer type, `&OsStr` for every command argument, and one function printing every cargo
//! instruction.

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::io::{self, ErrorKind, Read, Write};
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

const CORE_SRC: &str = "core/src";
const COST_TABLE: &str = "core/unit-costs.txt";
const LIBRARY: &str = "faultweave_core";
const MAX_UNITS: usize = 15;
const BRIDGE_SOURCE: &str = "src/bridge.rs";
/// Set for the derive when the optimised bridge is built: it then links that crate.
const BRIDGE_CFG: &str = "faultweave_bridge_built";
/// The bridge compiled on its own: an ordinary library using the compiler's `proc_macro`, at
/// the edition of the derive. Optimised, since it runs once per token in every expansion; one
/// codegen unit, since it is small and the compile takes one job slot. Lints are the derive's
/// business (the module build has them): none may stop this compile, whatever flags apply.
const BRIDGE_ARGS: &[&str] = &[
    "--crate-name=faultweave_derive_bridge",
    "--crate-type=rlib",
    "--edition=2021",
    "--extern=proc_macro",
    "-Copt-level=2",
    "-Ccodegen-units=1",
    "-Cdebuginfo=0",
    "--cap-lints=allow",
];
/// Sources that only the core's tests, fuzzers and benchmarks use: the full lexer, its source map
/// and reading answers back with it, the trees of fragments, and the records' copies. The derive
/// gets tokens, not text, writes fragments without their trees and moves its records, so it never
/// calls them, and leaving them out saves users' builds their compile.
const NOT_IN_DERIVE: &[&str] = &[
    "token/lexer.cpp",
    "token/source_map.cpp",
    "token/fragment_trees.cpp",
    "wire_read_back.cpp",
    "record_copies.cpp",
];
/// The flags every core compile takes, before the include path and the user's `CXXFLAGS`.
const CXX_FLAGS: &[&str] = &[
    "-std=c++20",
    // Measured (README, "Build time"): -O1 runs within a tenth of -O2 and compiles cheaper; -Og
    // and -Os compile cheaper still but run a half slower, which every check of a crate with many
    // error types pays; -O0 runs many times slower.
    "-O1",
    // Linked into the derive, a shared library the compiler loads.
    "-fPIC",
    // Lets the linker drop what the derive never calls.
    "-ffunction-sections",
    "-fdata-sections",
    // The core is kept warning-free by the CMake build; users need not see warnings.
    "-w",
];

fn main() {
    cargo("rerun-if-changed", "build.rs");
    // The probe is a compiler run of its own: it runs while the core compiles.
    let probe = start_member_access_probe();
    compile_core_and_bridge();
    if let Some(mut probe) = probe {
        if let Ok(status) = probe.wait() {
            if status.success() {
                cargo("rustc-cfg", "faultweave_nightly");
            }
        }
    }
}

/// Compiles the core's unity files and, beside them, the optimised bridge.
fn compile_core_and_bridge() {
    // A directory makes cargo watch every file below it, so new sources and headers count too.
    cargo("rerun-if-changed", CORE_SRC);
    cargo("rerun-if-changed", COST_TABLE);
    cargo("rerun-if-changed", BRIDGE_SOURCE);
    cargo("rustc-check-cfg", &format!("cfg({})", BRIDGE_CFG));

    let sources = core_sources();
    let out_dir = out_dir();
    let jobs = num_jobs();
    let here = env::current_dir().expect("current directory");
    let costs = CostTable::read(Path::new(COST_TABLE));
    let units = write_unity_files(&sources, &costs, jobs, &here, &out_dir);
    let toolchain = Toolchain::find();
    // The bridge comes after the units, in the first slot to free up: so the units start at
    // once. The grouping leaves the first unit lighter by the bridge's cost, so that the bridge
    // finishes with the others when it follows that unit.
    let mut list = Vec::new();
    let objects = compile_jobs(&toolchain, &units, &out_dir, &mut list);
    list.push(bridge_job(&out_dir));
    let mut core = run_jobs(list, jobs);
    let bridge = core.pop();
    let objects = match failures(&core) {
        None => objects,
        Some(error) => compile_one_by_one(&toolchain, &sources, &here, jobs, &out_dir, error),
    };
    toolchain.archive(&objects, &out_dir);
    // Without the optimised bridge, the derive compiles the same source as a module of its own.
    if let Some(Ok(())) = bridge {
        cargo("rustc-link-search", &format!("crate={}", out_dir.display()));
        cargo("rustc-cfg", BRIDGE_CFG);
    }
}

/// The sources below `core/src` that the derive uses, sorted.
fn core_sources() -> Vec<PathBuf> {
    let src = Path::new(CORE_SRC);
    let mut skipped = Vec::new();
    for &name in NOT_IN_DERIVE {
        skipped.push(src.join(name));
    }
    let mut sources = Vec::new();
    collect_sources(src, &skipped, &mut sources);
    assert!(!sources.is_empty(), "no C++ sources found under {}", CORE_SRC);
    sources
}

/// Cargo's `NUM_JOBS`; 1 when it is unset or not a number.
fn num_jobs() -> usize {
    match env::var("NUM_JOBS") {
        Ok(jobs) => jobs.parse().unwrap_or(1),
        Err(_) => 1,
    }
}

/// After the unity files failed to compile (`error`): stops the build with a clear message when
/// the compiler is what fails, else compiles the sources one by one, with a warning.
fn compile_one_by_one(
    toolchain: &Toolchain,
    sources: &[PathBuf],
    here: &Path,
    jobs: usize,
    out_dir: &Path,
    error: String,
) -> Vec<PathBuf> {
    explain_compiler_failure(toolchain, out_dir);
    cargo("warning", "the C++ core does not build as unity files; compiling its files one by one");
    let mut files = Vec::new();
    for source in sources {
        files.push(here.join(source));
    }
    let mut list = Vec::new();
    let objects = compile_jobs(toolchain, &files, out_dir, &mut list);
    match failures(&run_jobs(list, jobs)) {
        None => objects,
        Some(again) => {
            panic!("the C++ core does not compile:\n{}\n(as unity files: {})", again, error)
        }
    }
}

/// Prints the instruction `cargo:<key>=<value>` for cargo.
fn cargo(key: &str, value: &str) {
    println!("cargo:{}={}", key, value);
}

fn out_dir() -> PathBuf {
    PathBuf::from(env::var_os("OUT_DIR").expect("set by cargo"))
}

/// The host's C++ compiler with the flags every core compile takes, its archiver, and the C++
/// standard library to link.
struct Toolchain {
    compiler: Vec<String>,
    archiver: Vec<String>,
    stdlib: Option<String>,
}

impl Toolchain {
    fn find() -> Toolchain {
        let target = env::var("TARGET").unwrap_or_default();
        let mut compiler = tool_words("CXX", &target, "c++");
        for &flag in CXX_FLAGS {
            compiler.push(flag.to_string());
        }
        // Every allocation and release of the core asks a thread-local for the derive call's
        // arena, which code in a shared library reaches through a call into the dynamic loader.
        // TLS descriptors make that call a couple of instructions wherever the loader could place
        // the variable beside the process's own, and are as safe as the default where it could
        // not. Elsewhere descriptors are already the default (aarch64) or the flag does not exist.
        if contains(&target, "x86_64") || contains(&target, "i686") || contains(&target, "i586") {
            compiler.push("-mtls-dialect=gnu2".to_string());
        }
        compiler.push(format!("-I{}", CORE_SRC));
        // The user's flags come last, so that they win.
        compiler.append(&mut tool_words("CXXFLAGS", &target, ""));
        let archiver = tool_words("AR", &target, "ar");
        let stdlib = match tool_var("CXXSTDLIB", &target) {
            Some(name) if name.is_empty() => None,
            Some(name) => Some(name),
            None if contains(&target, "apple") || contains(&target, "bsd") => {
                Some("c++".to_string())
            }
            None => Some("stdc++".to_string()),
        };
        Toolchain { compiler, archiver, stdlib }
    }

    fn compile_command(&self) -> Command {
        command(&self.compiler)
    }

    fn compiler_name(&self) -> &str {
        &self.compiler[0]
    }

    /// Archives the objects into the static library and tells cargo to link it, and the C++
    /// standard library after it.
    fn archive(&self, objects: &[PathBuf], out_dir: &Path) {
        let library = out_dir.join("libfaultweave_core.a");
        // `ar` adds to an existing archive: start afresh so that no stale object stays in it.
        let _ = fs::remove_file(&library);
        let mut command = command(&self.archiver);
        command.arg(OsStr::new("crs")).arg(library.as_os_str());
        for object in objects {
            command.arg(object.as_os_str());
        }
        if let Err(error) = run(command) {
            panic!("cannot archive the C++ core with `{}`: {}", spaced(&self.archiver), error);
        }
        cargo("rustc-link-search", &format!("native={}", out_dir.display()));
        cargo("rustc-link-lib", &format!("static={}", LIBRARY));
        if let Some(stdlib) = &self.stdlib {
            cargo("rustc-link-lib", stdlib);
        }
    }
}

/// A command running `words[0]` with the other words as its first arguments.
fn command(words: &[String]) -> Command {
    let mut command = Command::new(OsStr::new(&words[0]));
    for word in &words[1..] {
        command.arg(OsStr::new(word));
    }
    command
}

/// The words with a space between two.
fn spaced(words: &[String]) -> String {
    let mut text = String::new();
    for word in words {
        if !text.is_empty() {
            text.push(' ');
        }
        text.push_str(word);
    }
    text
}

/// Whether `part` occurs in `text`; a plain loop, which compiles to much less than the standard
/// substring search.
fn contains(text: &str, part: &str) -> bool {
    let (text, part) = (text.as_bytes(), part.as_bytes());
    for start in 0..text.len() {
        if text[start..].starts_with(part) {
            return true;
        }
    }
    false
}

/// The variables a C++ build script conventionally reads for a tool, most specific first:
/// `NAME_<target>`, `NAME_<target with underscores>`, `HOST_NAME`, `NAME`. Every spelling is
/// watched, so that changing any of them rebuilds the core.
fn tool_var(name: &str, target: &str) -> Option<String> {
    let mut underscored = String::new();
    for (index, part) in target.split('-').enumerate() {
        if index > 0 {
            underscored.push('_');
        }
        underscored.push_str(part);
    }
    let names = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, underscored),
        format!("HOST_{}", name),
        name.to_string(),
    ];
    let mut found = None;
    for var in &names {
        cargo("rerun-if-env-changed", var);
        if found.is_none() {
            found = env::var(var.as_str()).ok();
        }
    }
    found
}

/// A tool variable's words: a program and its arguments (`ccache g++`, `clang++ -stdlib=libc++`),
/// or flags; `default` when the variable is unset or blank.
fn tool_words(name: &str, target: &str, default: &str) -> Vec<String> {
    let value = tool_var(name, target).unwrap_or_default();
    let mut words = Vec::new();
    for word in value.split_whitespace() {
        words.push(word.to_string());
    }
    if words.is_empty() {
        for word in default.split_whitespace() {
            words.push(word.to_string());
        }
    }
    words
}

/// Adds a compile of each source into an object in `out_dir` to `list`, and returns the objects
/// in the order of the sources.
fn compile_jobs(
    toolchain: &Toolchain,
    sources: &[PathBuf],
    out_dir: &Path,
    list: &mut Vec<Job>,
) -> Vec<PathBuf> {
    let mut objects = Vec::new();
    for source in sources {
        let object = out_dir.join(object_name(objects.len(), source));
        let mut command = toolchain.compile_command();
        command.arg(OsStr::new("-c")).arg(source.as_os_str());
        command.arg(OsStr::new("-o")).arg(object.as_os_str());
        list.push(Job { name: source.to_path_buf(), command, log: object.with_extension("log") });
        objects.push(object);
    }
    objects
}

/// `<index>_<stem>.o`: the index keeps two sources of the same name apart.
fn object_name(index: usize, source: &Path) -> String {
    let stem = match source.file_stem() {
        Some(stem) => stem.to_str().unwrap_or("unit"),
        None => "unit",
    };
    format!("{}_{}.o", index, stem)
}

/// What became of a job: `Err(name: diagnostics)` when it failed.
type Outcome = Result<(), String>;

/// A compile to run as a child process: what it compiles, and the file its diagnostics go to (a
/// file rather than a pipe, which could fill while another compile is waited for).
struct Job {
    name: PathBuf,
    command: Command,
    log: PathBuf,
}

/// Runs the jobs up to `jobs` at a time, started in the order of the list, each as soon as a job
/// slot is free: the token cargo gave this script, a token from cargo's job server, or the slot
/// of a job of the list that has finished. Returns the outcome of each job, in the order of the
/// list.
///
/// The script never blocks on the job server: while other crates hold every token, the next
/// job takes the slot of this script's first job to finish instead, so more units than free
/// tokens never stall the build until those crates are done.
fn run_jobs(list: Vec<Job>, jobs: usize) -> Vec<Outcome> {
    let mut runner =
        Runner { job_server: JobServer::from_env(), running: Vec::new(), outcomes: Vec::new() };
    for job in list {
        let slot = runner.free_slot(jobs.max(1));
        let index = runner.outcomes.len();
        runner.outcomes.push(Ok(()));
        runner.running.push(Running::start(job, index, slot));
    }
    while !runner.running.is_empty() {
        match runner.finished() {
            Some(slot) => runner.give_back(slot),
            None => pause(),
        }
    }
    runner.outcomes
}

/// What a running job holds: the script's own token, or one of the job server's (`None` when
/// there is no server, or its pipe failed).
struct Slot {
    own: bool,
    token: Option<u8>,
}

/// The jobs in flight, and the outcome of each job started so far.
struct Runner {
    job_server: Option<JobServer>,
    running: Vec<Running>,
    outcomes: Vec<Outcome>,
}

impl Runner {
    /// Waits for a slot for the next job: the script's own token when no job holds it, else a
    /// free token of the job server, else the slot of the first job found finished.
    fn free_slot(&mut self, jobs: usize) -> Slot {
        let mut own = true;
        for other in &self.running {
            own &= !other.slot.own;
        }
        if own {
            return Slot { own, token: None };
        }
        loop {
            if self.running.len() < jobs {
                match &self.job_server {
                    None => return Slot { own, token: None },
                    Some(server) => match server.try_acquire() {
                        Acquired::Token(token) => return Slot { own, token: Some(token) },
                        Acquired::Failed => return Slot { own, token: None },
                        Acquired::Busy => {}
                    },
                }
            }
            match self.finished() {
                Some(slot) => return slot,
                None => pause(),
            }
        }
    }

    /// Files the outcome of a job that has finished and returns its slot; `None` while all run.
    fn finished(&mut self) -> Option<Slot> {
        for at in 0..self.running.len() {
            if let Some(outcome) = self.running[at].poll() {
                let done = self.running.remove(at);
                self.outcomes[done.index] = outcome;
                return Some(done.slot);
            }
        }
        None
    }

    fn give_back(&self, slot: Slot) {
        if let (Some(server), Some(token)) = (&self.job_server, slot.token) {
            server.release(token);
        }
    }
}

/// How long to sleep between two looks at the running jobs and the job server: short against a
/// compile, long enough to cost no measurable CPU.
fn pause() {
    std::thread::sleep(std::time::Duration::from_millis(2));
}

/// The failures among `outcomes`, one line between two; `None` when all succeeded.
fn failures(outcomes: &[Outcome]) -> Option<String> {
    let mut failures = String::new();
    for outcome in outcomes {
        if let Err(problem) = outcome {
            if !failures.is_empty() {
                failures.push('\n');
            }
            failures.push_str(problem);
        }
    }
    if failures.is_empty() {
        None
    } else {
        Some(failures)
    }
}

/// One job in flight.
struct Running {
    /// The job's place in the list.
    index: usize,
    name: PathBuf,
    log: PathBuf,
    child: Result<Child, String>,
    slot: Slot,
}

impl Running {
    fn start(mut job: Job, index: usize, slot: Slot) -> Running {
        job.command.stdin(Stdio::null()).stdout(Stdio::null());
        let child = match fs::File::create(&job.log) {
            Ok(file) => spawn(job.command.stderr(file)),
            Err(error) => Err(format!("cannot write {}: {}", job.log.display(), error)),
        };
        Running { index, name: job.name, log: job.log, child, slot }
    }

    /// The job's outcome once it has finished, with its diagnostics when it failed; `None`
    /// while it runs.
    fn poll(&mut self) -> Option<Outcome> {
        let succeeded = match &mut self.child {
            Ok(child) => match child.try_wait() {
                Ok(None) => return None,
                Ok(Some(status)) => Ok(status.success()),
                Err(error) => Err(error.to_string()),
            },
            Err(error) => Err(error.clone()),
        };
        let problem = match succeeded {
            Ok(true) => return Some(Ok(())),
            Ok(false) => fs::read_to_string(&self.log).unwrap_or_default(),
            Err(error) => error,
        };
        Some(Err(format!("{}: {}", self.name.display(), problem)))
    }
}

fn spawn(command: &mut Command) -> Result<Child, String> {
    match command.spawn() {
        Ok(child) => Ok(child),
        Err(error) => Err(cannot_run(command, &error)),
    }
}

/// `cannot run "<program>": <error>`.
fn cannot_run(command: &Command, error: &io::Error) -> String {
    format!("cannot run {:?}: {}", command.get_program(), error)
}

/// Cargo's job server, as it hands it to build scripts on Linux: a pipe holding one byte per free
/// job. Taking a token for each extra compile keeps the compiles and the crates cargo builds
/// meanwhile within `-j` together, instead of adding up to `NUM_JOBS` processes on top of them.
/// Without one (another system, another kind of server), `NUM_JOBS` alone bounds the compiles.
struct JobServer {
    /// The pipe's read end, opened anew without blocking, so that asking for a token never waits.
    read: fs::File,
    write: fs::File,
}

/// What asking the job server for a token gave.
enum Acquired {
    Token(u8),
    /// Every token is taken for now.
    Busy,
    /// The pipe failed; the compile then runs without a token.
    Failed,
}

impl JobServer {
    fn from_env() -> Option<JobServer> {
        let Ok(flags) = env::var("CARGO_MAKEFLAGS") else { return None };
        let (read, write) = job_server_fds(&flags)?;
        let (read, write) = (fd_path(read)?, fd_path(write)?);
        // Opened again by name, which needs no unsafe code, and only when both descriptors
        // really are the same pipe, so that a stale number never reads some other file.
        if !same_pipe(&read, &write) {
            return None;
        }
        let read = open_without_blocking(&read)?;
        let Ok(write) = fs::OpenOptions::new().write(true).open(&write) else { return None };
        Some(JobServer { read, write })
    }

    fn try_acquire(&self) -> Acquired {
        let mut token = [0u8];
        match (&self.read).read(&mut token) {
            Ok(1) => Acquired::Token(token[0]),
            Err(error) if error.kind() == ErrorKind::WouldBlock => Acquired::Busy,
            Err(error) if error.kind() == ErrorKind::Interrupted => Acquired::Busy,
            _ => Acquired::Failed,
        }
    }

    fn release(&self, token: u8) {
        // A token that cannot be handed back is lost to this build only; cargo goes on.
        let _ = (&self.write).write_all(&[token]);
    }
}

/// Opens the pipe at `path` for reading with `O_NONBLOCK`. Its value is 0o4000 on the Linux hosts
/// listed; elsewhere there is no job server to read, and `NUM_JOBS` alone bounds the compiles.
#[cfg(unix)]
fn open_without_blocking(path: &Path) -> Option<fs::File> {
    use std::os::unix::fs::OpenOptionsExt;
    let known = cfg!(all(
        target_os = "linux",
        any(
            target_arch = "x86",
            target_arch = "x86_64",
            target_arch = "arm",
            target_arch = "aarch64",
            target_arch = "riscv64",
            target_arch = "powerpc64",
            target_arch = "s390x",
            target_arch = "loongarch64"
        )
    ));
    if !known {
        return None;
    }
    fs::OpenOptions::new().read(true).custom_flags(0o4000).open(path).ok()
}

#[cfg(not(unix))]
fn open_without_blocking(_: &Path) -> Option<fs::File> {
    None
}

/// The read and write descriptors of the first `--jobserver-auth=R,W` (or, from older cargo,
/// `--jobserver-fds=R,W`) in `flags`.
fn job_server_fds(flags: &str) -> Option<(&str, &str)> {
    for flag in flags.split_whitespace() {
        let fds = match flag.strip_prefix("--jobserver-auth=") {
            Some(fds) => fds,
            None => match flag.strip_prefix("--jobserver-fds=") {
                Some(fds) => fds,
                None => continue,
            },
        };
        return fds.split_once(',');
    }
    None
}

/// The descriptor `fd` as a path of this process, `/proc/self/fd/<fd>`.
fn fd_path(fd: &str) -> Option<PathBuf> {
    // A descriptor is a 32-bit number; `usize` is the one integer type this script parses.
    match fd.parse::<usize>() {
        Ok(fd) if fd <= u32::MAX as usize => Some(PathBuf::from(format!("/proc/self/fd/{}", fd))),
        _ => None,
    }
}

/// Whether both descriptor paths name the same pipe.
fn same_pipe(read: &Path, write: &Path) -> bool {
    let (Ok(read), Ok(write)) = (fs::read_link(read), fs::read_link(write)) else { return false };
    match read.to_str() {
        Some(name) => name.starts_with("pipe:") && read == write,
        None => false,
    }
}

fn run(mut command: Command) -> Result<(), String> {
    match command.output() {
        Ok(output) if output.status.success() => Ok(()),
        Ok(output) => Err(String::from_utf8_lossy(&output.stderr).into_owned()),
        Err(error) => Err(cannot_run(&command, &error)),
    }
}

/// After a failed compile: stops the build with a clear message when the failure is the
/// compiler's (none found, or one without C++20), rather than a problem in one source.
fn explain_compiler_failure(toolchain: &Toolchain, out_dir: &Path) {
    let probe = out_dir.join("cxx20_probe.cpp");
    let text = "#include <concepts>\n#if __cplusplus < 202002L\n#error no C++20\n#endif\n";
    fs::write(&probe, text.as_bytes()).expect("cannot write the C++20 probe");
    let mut command = toolchain.compile_command();
    command.arg(OsStr::new("-fsyntax-only")).arg(probe.as_os_str());
    let name = toolchain.compiler_name();
    let problem = match command.output() {
        Ok(output) if output.status.success() => return,
        Ok(output) => format!(
            "`{}` does not compile C++20:\n{}",
            name,
            String::from_utf8_lossy(&output.stderr)
        ),
        Err(error) if error.kind() == ErrorKind::NotFound => {
            format!("no C++ compiler found (`{}` does not exist)", name)
        }
        Err(error) => format!("cannot run `{}`: {}", name, error),
    };
    panic!(
        "faultweave-derive needs a C++20 compiler: {}\n\
         Install g++ 12 or clang++ 14 (or newer), or point CXX at one.",
        problem
    );
}

/// Adds the `.cpp` files below `dir`, but the `skipped` ones, to `sources`, keeping it sorted.
fn collect_sources(dir: &Path, skipped: &[PathBuf], sources: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(error) => panic!("cannot read {}: {}", dir.display(), error),
    };
    for entry in entries {
        let path = entry.expect("readable directory entry").path();
        if path.is_dir() {
            collect_sources(&path, skipped, sources);
        } else if path.extension() == Some(OsStr::new("cpp")) && !listed(&path, skipped) {
            insert_sorted(sources, path);
        }
    }
}

/// Whether `list` holds `path`.
fn listed(path: &Path, list: &[PathBuf]) -> bool {
    for entry in list {
        if entry == path {
            return true;
        }
    }
    false
}

/// Inserts `path` where it keeps `paths` sorted: a plain insertion into a few dozen paths, which
/// compiles to much less than the standard sort.
fn insert_sorted(paths: &mut Vec<PathBuf>, path: PathBuf) {
    let mut at = paths.len();
    while at > 0 && paths[at - 1] > path {
        at -= 1;
    }
    paths.insert(at, path);
}

/// The measured compile cost (milliseconds) that each source adds to a unit beyond its headers,
/// that every unit pays once for the headers, and of the bridge's compile.
struct CostTable {
    base: usize,
    bridge: usize,
    /// The files and their costs, index for index.
    files: Vec<PathBuf>,
    ms: Vec<usize>,
}

impl CostTable {
    /// Reads lines of `<ms> <path below core/src>`; `<base>` names the per-unit cost, `<bridge>`
    /// the bridge's. A missing or unreadable table leaves every file at the same cost.
    fn read(path: &Path) -> CostTable {
        let text = fs::read_to_string(path).unwrap_or_default();
        let mut table = CostTable { base: 0, bridge: 0, files: Vec::new(), ms: Vec::new() };
        // Split at '\n' only: a '\r' before it is whitespace, which the words leave out.
        for line in text.split('\n') {
            // A line is a comment when its first word starts with `#`.
            let mut words = line.split_whitespace();
            let (Some(ms), Some(name)) = (words.next(), words.next()) else { continue };
            if ms.starts_with("#") {
                continue;
            }
            let Ok(ms) = ms.parse() else { continue };
            if name == "<base>" {
                table.base = ms;
            } else if name == "<bridge>" {
                table.bridge = ms;
            } else {
                table.files.push(Path::new(CORE_SRC).join(name));
                table.ms.push(ms);
            }
        }
        table
    }

    /// What a source adds to a unit beyond the shared part, at least 1; a source not in the
    /// table counts as the mean of those that are.
    fn own_cost(&self, source: &Path) -> usize {
        for (index, path) in self.files.iter().enumerate() {
            if path == source {
                return self.ms[index].max(1);
            }
        }
        if self.ms.is_empty() {
            return 1;
        }
        let mut total = 0;
        for &ms in &self.ms {
            total += ms.max(1);
        }
        total / self.ms.len()
    }
}

/// Writes one unity file per group of sources into `out_dir` and returns their paths in the
/// order they compile in (`unit_order`). Each includes its sources by their path below `here`.
fn write_unity_files(
    sources: &[PathBuf],
    costs: &CostTable,
    jobs: usize,
    here: &Path,
    out_dir: &Path,
) -> Vec<PathBuf> {
    let groups = groups(sources, costs, jobs.max(1));
    let mut units = Vec::new();
    for &group in &unit_order(&groups) {
        if groups.size[group] == 0 {
            continue;
        }
        let mut text = String::new();
        for (source, path) in sources.iter().enumerate() {
            if groups.group_of[source] == group {
                text.push_str("#include \"");
                text.push_str(&here.join(path).to_string_lossy());
                text.push_str("\"\n");
            }
        }
        let path = out_dir.join(format!("faultweave_core_{}.cpp", units.len()));
        if let Err(error) = fs::write(&path, text.as_bytes()) {
            panic!("cannot write {}: {}", path.display(), error);
        }
        units.push(path);
    }
    units
}

/// Splits the sources into groups by cost: each source, the costliest first, into the cheapest
/// group so far. Of the group counts up to `jobs` (and `MAX_UNITS`), takes the smallest whose
/// costliest group is within 5% of the best, since every extra unit pays the shared part again.
/// The bridge's compile follows the first group's in its slot, so that group starts with the
/// bridge's cost. The same tree, table and `jobs` always give the same groups.
fn groups(sources: &[PathBuf], costs: &CostTable, jobs: usize) -> Split {
    let mut own = Vec::new();
    for source in sources {
        own.push(costs.own_cost(source));
    }
    // Sorted sources of equal cost keep their order, so ties go by path.
    let order = costliest_first(&own);
    let max = jobs.min(MAX_UNITS).min(sources.len());
    let mut longest = Vec::new();
    for count in 1..=max {
        longest.push(split(&order, &own, costs, count).longest());
    }
    let best = smallest(&longest);
    let mut count = 1;
    while longest[count - 1] * 100 > best * 105 {
        count += 1;
    }
    split(&order, &own, costs, count)
}

/// Sources spread over groups: the group of each source, the cost of each group's slot, and how
/// many sources each holds.
struct Split {
    group_of: Vec<usize>,
    cost: Vec<usize>,
    size: Vec<usize>,
}

impl Split {
    fn longest(&self) -> usize {
        let mut longest = 0;
        for &cost in &self.cost {
            longest = longest.max(cost);
        }
        longest
    }
}

/// Puts each source, in `order`, into the cheapest of `count` groups so far (the first of equally
/// cheap ones), each group starting at the shared part's cost, the first also at the bridge's.
/// No other group stays empty: there are no more groups than sources, and a source costs at
/// least 1, so an untouched group is always the cheapest.
fn split(order: &[usize], own: &[usize], costs: &CostTable, count: usize) -> Split {
    let mut split =
        Split { group_of: vec![0; own.len()], cost: vec![costs.base; count], size: vec![0; count] };
    split.cost[0] += costs.bridge;
    for &source in order {
        let cheapest = cheapest(&split.cost);
        split.cost[cheapest] += own[source];
        split.size[cheapest] += 1;
        split.group_of[source] = cheapest;
    }
    split
}

/// The order the groups' units compile in: the first group, whose slot the bridge shares, then
/// the others costliest first (equal ones in their order).
fn unit_order(split: &Split) -> Vec<usize> {
    let mut order = vec![0];
    for group in costliest_first(&split.cost) {
        if group != 0 {
            order.push(group);
        }
    }
    order
}

/// The index of the first of the smallest costs.
fn cheapest(costs: &[usize]) -> usize {
    let mut cheapest = 0;
    for index in 1..costs.len() {
        if costs[index] < costs[cheapest] {
            cheapest = index;
        }
    }
    cheapest
}

/// The smallest of `values`.
fn smallest(values: &[usize]) -> usize {
    let mut smallest = usize::MAX;
    for &value in values {
        smallest = smallest.min(value);
    }
    smallest
}

/// The indices of `costs`, costliest first; equal costs keep their order. An insertion into
/// sorted position: the lists are short, and the standard sort costs this script's compile more.
fn costliest_first(costs: &[usize]) -> Vec<usize> {
    let mut order: Vec<usize> = Vec::new();
    for index in 0..costs.len() {
        let mut at = order.len();
        while at > 0 && costs[order[at - 1]] < costs[index] {
            at -= 1;
        }
        order.insert(at, index);
    }
    order
}

/// The derive runs on the user's compiler: it generates `provide` methods only where that compiler
/// accepts the unstable `error_generic_member_access` API (a nightly one, or a stable one run with
/// `RUSTC_BOOTSTRAP=1`), which the runtime crate's build script probes the same way. Starts the
/// probe's compile and returns it; its success means the API is there.
fn start_member_access_probe() -> Option<Child> {
    const PROBE_ARGS: &[&str] = &[
        "--edition=2021",
        "--crate-type=lib",
        "--crate-name=faultweave_derive_probe",
        "--emit=metadata",
        "--cap-lints=allow",
        "--out-dir",
    ];
    const PROBE: &str = "#![feature(error_generic_member_access)]\n\
        use std::backtrace::Backtrace;\n\
        pub fn probe<'a>(e: &'a dyn std::error::Error, b: &'a Backtrace, \
        r: &mut std::error::Request<'a>) { e.provide(r); r.provide_ref::<Backtrace>(b); }\n";
    cargo("rerun-if-env-changed", "RUSTC_BOOTSTRAP");
    cargo("rustc-check-cfg", "cfg(faultweave_nightly)");
    let out_dir = out_dir();
    let probe = out_dir.join("probe_member_access.rs");
    if fs::write(&probe, PROBE.as_bytes()).is_err() {
        return None;
    }
    let mut command = rustc(PROBE_ARGS);
    command.arg(out_dir.as_os_str()).arg(probe.as_os_str());
    user_rustflags(&mut command);
    command.stdin(Stdio::null()).stdout(Stdio::null()).stderr(Stdio::null());
    command.spawn().ok()
}

/// The compile of the bridge into `out_dir`, as an ordinary library crate the derive links.
fn bridge_job(out_dir: &Path) -> Job {
    let rlib = out_dir.join("libfaultweave_derive_bridge.rlib");
    let mut command = rustc(BRIDGE_ARGS);
    command.arg(OsStr::new("-o")).arg(rlib.as_os_str()).arg(OsStr::new(BRIDGE_SOURCE));
    user_rustflags(&mut command);
    Job { name: PathBuf::from(BRIDGE_SOURCE), command, log: out_dir.join("bridge.log") }
}

/// The compiler cargo builds the derive with (`rustc` if none is named), with `args`.
fn rustc(args: &[&str]) -> Command {
    let rustc = env::var_os("RUSTC");
    let mut command = Command::new(match &rustc {
        Some(rustc) => rustc.as_os_str(),
        None => OsStr::new("rustc"),
    });
    for &arg in args {
        command.arg(OsStr::new(arg));
    }
    command
}

/// Adds the flags cargo gives the derive's own compile: what the derive links must be built
/// the same way, and the user's flags win over the script's.
fn user_rustflags(command: &mut Command) {
    if let Ok(flags) = env::var("CARGO_ENCODED_RUSTFLAGS") {
        for flag in flags.split('\x1f') {
            if !flag.is_empty() {
                command.arg(OsStr::new(flag));
            }
        }
    }
}
