# The two commands the README names do everything: `make run` and `make test`.
.PHONY: all install build run test bench bundle fuzz format clean

all: build

install:
	@scripts/install.sh

# Everything: the app, the tests and the benchmarks.
build: install
	@scripts/build.sh all

# Each of these builds only what it needs: run the app, test the app and its
# test programs, bench the app and the benchmarks.
run: install
	@scripts/build.sh app
	@scripts/run.sh

test: install
	@scripts/build.sh tests
	@scripts/test.sh

bench: install
	@scripts/build.sh bench
	@scripts/bench.sh

# The release folder, its archive and feed; BUNDLE_KEY signs them.
bundle: install
	@scripts/build.sh app
	@scripts/bundle.sh $(if $(BUNDLE_KEY),--key "$(BUNDLE_KEY)") $(if $(BUNDLE_URL),--url-base "$(BUNDLE_URL)") $(if $(BUNDLE_OUT),--out "$(BUNDLE_OUT)")

fuzz: install
	@scripts/fuzz.sh full

format:
	@git ls-files '*.cpp' '*.hpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build build-fuzz web/dist-desktop web/dist-web devservice/dist
