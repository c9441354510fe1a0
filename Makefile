# The two commands the README names do everything: `make run` and `make test`.
.PHONY: all install prepare build run test bench bundle fuzz format clean

all: build

install:
	@scripts/install.sh

# What builds next may start while the npm packages finish installing;
# scripts/build.sh waits for each folder's packages before the steps that need them.
prepare:
	@scripts/install.sh --overlap

# Everything: the app, the tests and the benchmarks.
build: prepare
	@scripts/build.sh all

# Each of these builds only what it needs: run the app, test the app and its
# test programs, bench the app and the benchmarks.
run: prepare
	@scripts/build.sh app
	@scripts/run.sh

test: prepare
	@scripts/build.sh tests
	@scripts/test.sh

bench: prepare
	@scripts/build.sh bench
	@scripts/bench.sh

# The release folder, its archive and feed; BUNDLE_KEY signs them.
bundle: prepare
	@scripts/build.sh app
	@scripts/bundle.sh $(if $(BUNDLE_KEY),--key "$(BUNDLE_KEY)") $(if $(BUNDLE_URL),--url-base "$(BUNDLE_URL)") $(if $(BUNDLE_OUT),--out "$(BUNDLE_OUT)")

fuzz: install
	@scripts/fuzz.sh full

format:
	@git ls-files '*.cpp' '*.hpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build build-fuzz web/dist-desktop web/dist-web devservice/dist
