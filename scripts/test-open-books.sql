-- Applied to the test templates only (never to yrk1 or yrk2), after the last
-- file of their folder: the company's accounts are open again. The demo
-- closes them before 2025, while the tests' clock stands in 2024 and their
-- fixtures write documents of every year; a test of the lock date, or of
-- what follows from it, sets the date it needs.

do $$
begin
    if to_regclass('aplicatie') is not null then
        update aplicatie set data_co = null, operator_co = null, data_actiune_co = null
         where aplicatie = 'Contabilitate';
    end if;
end $$;
