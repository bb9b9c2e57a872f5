// Keeps the core library non-empty until its first sources land.
namespace wt_core_placeholder {}
