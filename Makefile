# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Hardening builds, each in its own folder: sanitizers over the whole suite,
# libFuzzer targets for FUZZ_SECONDS each.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZE_ENV = \
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/sanitize/lsan.supp:print_suppressions=0

# Installation root; DESTDIR, when set, is put in front of it (staged installs).
PREFIX ?= /usr/local

.PHONY: all deps configure build run test soak clean sanitize fuzz install uninstall package rpm deb screenshot bench-startup

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program needs a graphical session (X11, or Wayland with XWayland).
run: build
	@[ -n "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ] || \
	  { echo "make run needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set" >&2; exit 1; }
	$(BUILD)/bin/virmeta

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Long sessions of the real program under every window manager of the
# session tests: SOAK_SEEDS seeds, SOAK_STEPS steps each.
SOAK_SEEDS ?= 10
SOAK_STEPS ?= 300
soak: build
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
package: build
	cd $(BUILD) && umask 022 && cpack -G DEB

rpm: build
	cd $(BUILD) && umask 022 && cpack -G RPM

# Debian's source package and what dpkg-buildpackage builds from it, from
# the files git tracks here, into $(BUILD)/debian.
deb: deps
	packaging/build-debian.sh $(BUILD)/debian

# The README's picture: the real window after a few rows, drawn offscreen.
screenshot: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/virmeta_screenshot docs/screenshot.png

sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DVIRMETA_SANITIZE=ON -DVIRMETA_BENCHMARKS=OFF >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRMETA_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DVIRMETA_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD)/bin $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# Start-up to first paint against a plain Qt window, whole processes.
bench-startup: build
	bench/startup/measure.sh $(BUILD)

# The load through the real window next to the core reader, 1 MiB to 4 GiB.
bench-window: build
	bench/windowload/measure.sh $(BUILD)
