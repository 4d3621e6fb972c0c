/src/new/a.c(1) : Out of module
/src/new/a.c(3) : class Foo
/src/new/a.c(5) : Foo::run
/src/new/b.c(1) : •\"x"
/src/new/A.C(9) : bar
