# `make run` and `make test` on a fresh Debian 12 machine. The builds are
# described in CMakePresets.json; this file adds the package set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
# CI passes WERROR=ON; elsewhere a warning that a newer compiler adds must not
# stop a build.
WERROR ?= OFF
CMAKE_FLAGS ?=
CONFIGURE = -DVIRMETA_WERROR=$(WERROR) $(CMAKE_FLAGS)

# Hardening builds, each in the folder its preset names: sanitizers over the
# whole suite, libFuzzer targets for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60

# Installation root; DESTDIR, when set, is put in front of it (staged installs).
PREFIX ?= /usr/local

.PHONY: all deps deps-test deps-hardening configure build build-full run test soak clean sanitize fuzz install uninstall package rpm deb screenshot bench-startup bench-window

all: build

# What building and running need; the tests' packages come with `make test`.
deps:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh build test

deps-hardening:
	@scripts/install-deps.sh build test hardening

configure: deps
	@cmake --preset default -B $(BUILD) $(CONFIGURE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program needs a graphical session (X11, or Wayland with XWayland).
run: build
	@[ -n "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ] || \
	  { echo "make run needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set" >&2; exit 1; }
	$(BUILD)/bin/virmeta

# The same build with everything the tests, benchmarks and packages need.
build-full: deps-test
	@cmake --preset default -B $(BUILD) $(CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build-full
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Long sessions of the real program under every window manager of the
# session tests: SOAK_SEEDS seeds, SOAK_STEPS steps each; first, Orca's
# smoke run, the program used by keyboard with the screen reader speaking.
SOAK_SEEDS ?= 10
SOAK_STEPS ?= 300
soak: build-full
	scripts/orca-smoke.sh $(BUILD)
	scripts/soak.sh $(BUILD) $(SOAK_SEEDS) $(SOAK_STEPS)

# The list of what `make install` put in place, DESTDIR put in front (CMake's
# own install_manifest.txt leaves it out and is rewritten by every install,
# the tests' staged ones too).
INSTALLED = $(BUILD)/installed-files.txt

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(INSTALLED)

# Removes the files the last `make install` put in place.
uninstall:
	@[ -f $(INSTALLED) ] || { echo "nothing to uninstall: $(INSTALLED) is missing" >&2; exit 1; }
	xargs -d '\n' rm -f -- < $(INSTALLED)
	rm -f $(INSTALLED)

# The Debian and RPM packages of this build, written into $(BUILD) by cpack.
# The packages' own archive members take their modes from the umask.
package: build-full
	cd $(BUILD) && umask 022 && cpack -G DEB

rpm: build-full
	cd $(BUILD) && umask 022 && cpack -G RPM

# Debian's source package and what dpkg-buildpackage builds from it, from
# the files git tracks here, into $(BUILD)/debian.
deb: deps-test
	packaging/build-debian.sh $(BUILD)/debian

# The README's picture: the real window after a few rows, drawn offscreen.
screenshot: build-full
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/virmeta_screenshot docs/screenshot.png

sanitize: deps-hardening
	@cmake --preset sanitize $(CONFIGURE) >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz: deps-hardening
	@cmake --preset fuzz $(CONFIGURE) >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh build-fuzz/bin $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz

# Start-up to first paint against a plain Qt window, whole processes.
bench-startup: build-full
	bench/startup/measure.sh $(BUILD)

# The load through the real window next to the core reader, 1 MiB to 4 GiB.
bench-window: build-full
	bench/windowload/measure.sh $(BUILD)
