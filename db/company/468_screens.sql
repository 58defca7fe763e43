-- Company database: settings of the screens.

-- The older current-stock picker shows the purchase price only where the
-- installation asks for it.
alter table config_yrk add column if not exists da_nu_pret_stoc_curent boolean not null default false;
